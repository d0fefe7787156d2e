// A page of dots as one PDF page on a sheet of paper, through cairo. Knows
// nothing of the machine or the printout; its callers say what the dots are
// and how large they print.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pdfpage {

enum class Paper { a4, letter };

// "A4" or "Letter", as CUPS names the media.
const char* PaperName(Paper paper);
// "a4" or "letter", any case; nothing for another name.
std::optional<Paper> ParsePaper(std::string_view name);
// The paper of the user's locale (LC_PAPER): letter where its width is that
// of US letter, otherwise A4.
Paper LocalePaper();

// width x height dots (row by row, 1 black, 0 white) at dpiX x dpiY dots per
// inch, drawn black on a white page of the paper: at their own size, or
// shrunk to fit when larger, and centred. The bytes of a PDF file; FALSE
// with a message in error when they make no page.
bool EncodePdfPage(int width, int height, int dpiX, int dpiY, std::span<const std::uint8_t> dots,
                   Paper paper, const std::string& title, std::string& bytes, std::string& error);

}  // namespace pdfpage

// The figures a front end writes: the last Draw's graph as SVG or PDF, and
// the screen as a PNG enlarged by whole pixels, in either look.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/config.h"
#include "app/figure.h"
#include "frontend/cli.h"

namespace frontend {

// The last Draw's figure as SVG; FALSE (and no text) before a Draw has
// finished.
bool FigureSvg(app::Language language, figure::Look look, std::string& svg);

// The last Draw's figure as a one-page PDF of the figure's size; FALSE with
// the reason in error.
bool FigurePdf(app::Language language, figure::Look look, std::string& pdf, std::string& error);

// The figures the options ask for (--svg, --pdf) in their language and
// look, each told on standard error when it cannot be written; FALSE then.
bool WriteFigures(const Options& options);

// The framebuffer as a palette PNG, each pixel scale x scale (1 to 8);
// the paper look puts it on white: black text, grid and frame, the curves
// in their print colours.
bool ScaledScreenshotPng(std::span<const std::uint8_t> frame, int scale, figure::Look look,
                         std::string& bytes, std::string& error);

}  // namespace frontend

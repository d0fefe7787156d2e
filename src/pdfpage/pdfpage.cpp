// PDF pages drawn with cairo, which writes the file: the dots go in as one
// image, drawn without smoothing, so that every dot stays sharp.
#include "pdfpage/pdfpage.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <regex>

namespace pdfpage {

namespace {

constexpr double kPointsPerInch = 72.0;

struct Sheet {
  double width, height;  // points
};

Sheet SheetOf(Paper paper) {
  if (paper == Paper::letter) return {8.5 * kPointsPerInch, 11.0 * kPointsPerInch};
  return {210.0 / 25.4 * kPointsPerInch, 297.0 / 25.4 * kPointsPerInch};
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The dots as an opaque image, black on white: a page without any
// transparency, which spoolers pass on as it is instead of flattening it
// into a raster of their own resolution. (cairo writes it as a 1-bit grey
// image when it holds black and white only.)
cairo_surface_t* ImageOf(int width, int height, std::span<const std::uint8_t> dots) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return image;
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      row[x] = dots[static_cast<std::size_t>(y) * width + x] != 0 ? 0x000000u : 0xffffffu;
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

// cairo marks every page as a transparency group. These pages hold no
// transparency, and a group makes spoolers that turn PDF into PostScript
// (CUPS's pdftopdf, then Ghostscript) flatten the page into a raster of their
// own resolution, which moves the dots. The group's entry is blanked out in
// place, byte for byte, so that the file's cross-reference offsets still
// hold; a page written otherwise is left as it is.
void DropPageGroup(std::string& pdf) {
  static const std::regex kGroup(
      R"(/Group\s*<<\s*/Type\s*/Group\s*/S\s*/Transparency\s*/I\s*true\s*/CS\s*/DeviceRGB\s*>>)");
  const std::size_t page = pdf.find("<< /Type /Page ");
  if (page == std::string::npos) return;
  const std::size_t end = pdf.find(">>\nendobj", page);
  if (end == std::string::npos) return;
  std::smatch found;
  const std::string dictionary = pdf.substr(page, end - page);
  if (!std::regex_search(dictionary, found, kGroup)) return;
  pdf.replace(page + found.position(0), found.length(0), found.length(0), ' ');
}

}  // namespace

const char* PaperName(Paper paper) { return paper == Paper::letter ? "Letter" : "A4"; }

std::optional<Paper> ParsePaper(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "a4") return Paper::a4;
  if (lower == "letter") return Paper::letter;
  return std::nullopt;
}

Paper LocalePaper() {
  // A locale object of its own: the program's locale stays as it is.
  locale_t paperLocale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
  if (paperLocale == static_cast<locale_t>(0)) return Paper::a4;
  // glibc gives the width in millimetres as the item's "pointer".
  const auto widthMm = static_cast<int>(
      reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, paperLocale)));
  ::freelocale(paperLocale);
  return widthMm == 216 ? Paper::letter : Paper::a4;
}

bool EncodePdfPage(int width, int height, int dpiX, int dpiY, std::span<const std::uint8_t> dots,
                   Paper paper, const std::string& title, std::string& bytes, std::string& error) {
  bytes.clear();
  if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0 ||
      dots.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    error = "no page to print";
    return false;
  }
  const Sheet sheet = SheetOf(paper);
  // The dots' own size, or smaller to fit the sheet.
  const double imageWidth = width * kPointsPerInch / dpiX;
  const double imageHeight = height * kPointsPerInch / dpiY;
  const double fit = std::min({1.0, sheet.width / imageWidth, sheet.height / imageHeight});
  double left = (sheet.width - imageWidth * fit) / 2;
  double top = (sheet.height - imageHeight * fit) / 2;
  if (fit == 1.0) {
    // On whole dots of the page's own grid, so that a rendering at the
    // printout's resolution puts every dot on one pixel.
    left = std::floor(left * dpiX / kPointsPerInch) * kPointsPerInch / dpiX;
    top = std::floor(top * dpiY / kPointsPerInch) * kPointsPerInch / dpiY;
  }

  std::string out;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &out, sheet.width, sheet.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tarvel");
  cairo_t* cr = cairo_create(surface);
  cairo_surface_t* image = ImageOf(width, height, dots);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  // Dots stay square, however the viewer scales the page.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_translate(cr, left, top);
  cairo_scale(cr, fit * kPointsPerInch / dpiX, fit * kPointsPerInch / dpiY);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(image);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  DropPageGroup(out);
  bytes = std::move(out);
  return true;
}

}  // namespace pdfpage

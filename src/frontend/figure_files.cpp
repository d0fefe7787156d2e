// The figures a front end writes: SVG from the figure's own writer, PDF
// through cairo (a library made for vector output, which embeds the fonts),
// and the screen enlarged.
#include "frontend/figure_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <vector>

#include "app/curvestyle.h"
#include "frontend/files.h"
#include "frontend/run.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "pngfile/pngfile.h"

namespace frontend {

// Makes the figure of the recorded curves as SVG or PDF, and the screen as an enlarged PNG.
// FigureSvg and FigurePdf both start from the scene of figure::Build and fail when there is none;
// figure::Svg writes the one, while the other replays the scene's ops through cairo with DrawPath
// and DrawText. WriteFigures runs them for the files the options name and reports what fails.
// ScaledScreenshotPng does not use the scene: it works on the colour indices of the frame. The
// makers return their bytes in strings, and files are written in WriteFigures alone.
bool FigureSvg(app::Language language, figure::Look look, std::string& svg) {
  const std::optional<figure::Scene> scene = figure::Build(language, look);
  if (!scene) return false;
  svg = figure::Svg(*scene);
  return true;
}

namespace {

// cairo calls this with each piece of the document in order. closure is the string given when the
// surface was created, so that string has to outlive the surface.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, platform::Rgb c) {
  // cairo takes each channel as 0.0 to 1.0: 255 becomes 1.0 and 51 becomes 0.2.
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void DrawPath(cairo_t* cr, const figure::Op& op) {
  // The first point is read without a further test below.
  if (op.points.empty()) return;
  cairo_move_to(cr, op.points[0].x.Double(), op.points[0].y.Double());
  for (std::size_t k = 1; k < op.points.size(); ++k) {
    cairo_line_to(cr, op.points[k].x.Double(), op.points[k].y.Double());
  }
  std::vector<double> dashes(op.dashes.begin(), op.dashes.end());
  // An empty dash list gives a count of 0, which cairo takes as a solid line.
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_set_line_width(cr, op.width.Double());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, op.colour);
  // Stroking also empties the path. cairo_save and cairo_restore do not cover the path, so the
  // next op would otherwise add to this one.
  cairo_stroke(cr);
}

// The installed family for Japanese text: the one the SVG names where it is
// there, else the best one fontconfig has for Japanese. (cairo's text calls
// take one family and do not fall back character by character.)
const std::string& JapaneseFamily() {
  // The font search runs once, on the first Japanese text. The string is static, so the pointer
  // FamilyFor hands out stays valid.
  static const std::string family = [] {
    // Stays the answer when the pattern cannot be parsed or no match is found.
    std::string name = "Noto Sans Mono CJK JP";
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans Mono CJK JP,monospace:lang=ja"));
    if (pattern == nullptr) return name;
    // FcFontMatch expects both substitutions to have been made on the pattern: the configuration's
    // rules, then the defaults for what is still open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* found = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found != nullptr) {
        // found points into match, so the name is copied before match is destroyed.
        name = reinterpret_cast<const char*>(found);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return name;
  }();
  return family;
}

// The families the SVG names: a monospaced one, and one with the Japanese
// characters for texts that have them (from U+3000 on: UTF-8 lead bytes
// E3h and above).
const char* FamilyFor(const std::string& words) {
  for (const char c : words) {
    // The cast matters where char is signed. U+65E5 is E6 97 A5 and is caught by its lead byte;
    // U+03A9 is CE A9 and is not. One hit puts the whole text in the Japanese family.
    if (static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xEF) {
      return JapaneseFamily().c_str();
    }
  }
  return "DejaVu Sans Mono";
}

void DrawText(cairo_t* cr, const figure::Op& op) {
  cairo_select_font_face(cr, FamilyFor(op.words), CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, op.size.Double());
  SetColour(cr, op.colour);
  cairo_save(cr);
  // Moves the origin to the start of the text, so that the scaling below stretches from there and
  // does not shift it.
  cairo_translate(cr, op.at.x.Double(), op.at.y.Double());
  if (op.fitWidth > 0.0) {
    // Fitted to its cells, as the SVG's textLength fits it.
    cairo_text_extents_t extents;
    cairo_text_extents(cr, op.words.c_str(), &extents);
    // Scales the width alone: a fitWidth of 80 for a natural advance of 100 gives 0.8. An advance
    // of 0 would divide by zero and is left unscaled.
    if (extents.x_advance > 0) cairo_scale(cr, op.fitWidth.Double() / extents.x_advance, 1.0);
  }
  cairo_move_to(cr, 0, 0);
  cairo_show_text(cr, op.words.c_str());
  cairo_restore(cr);
}

}  // namespace

bool FigurePdf(app::Language language, figure::Look look, std::string& pdf, std::string& error) {
  const std::optional<figure::Scene> scene = figure::Build(language, look);
  if (!scene) {
    error = NoCurves();
    return false;
  }
  std::string bytes;
  // One unit of the figure is one point (1/72 inch).
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &bytes, scene->width.Double(),
                                          scene->height.Double());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, scene->title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tarvel");
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, scene->background);
  cairo_paint(cr);
  for (const figure::Op& op : scene->ops) {
    // Confines the offset and the clip to one op. Ops are painted in list order, later ones over
    // earlier ones.
    cairo_save(cr);
    if (op.graph) cairo_translate(cr, scene->graphOffset.x.Double(), scene->graphOffset.y.Double());
    if (op.clipped) {
      // Set after the offset, so for a graph op the rectangle is in the graph's own coordinates.
      // The right and bottom edges belong to the area, hence + 1.0: 0 to 99 is 100 wide.
      cairo_rectangle(cr, scene->areaLeft.Double(), scene->areaTop.Double(),
                      (scene->areaRight - scene->areaLeft + 1.0).ToDouble(),
                      (scene->areaBottom - scene->areaTop + 1.0).ToDouble());
      cairo_clip(cr);
    }
    if (op.kind == figure::Op::path) {
      DrawPath(cr, op);
    } else {
      DrawText(cr, op);
    }
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // Finishing sends the rest of the document through Append, so bytes is complete, and the status
  // final, only after this call.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  pdf = std::move(bytes);
  return true;
}

// The two files are independent: a failure of the SVG is reported and the PDF is still tried. True
// also when neither was asked for.
bool WriteFigures(const Options& options) {
  const figure::Look look = options.figureStyle.value_or(figure::Look::paper);
  const app::Language language = options.config.language;
  bool written = true;
  if (options.svg) {
    std::string svg, reason;
    if (!FigureSvg(language, look, svg)) {
      ReportError("cannot write " + *options.svg + ": " + NoCurves());
      written = false;
    } else if (!WriteWholeFile(*options.svg, svg, reason)) {
      ReportError("cannot write " + *options.svg + ": " + reason);
      written = false;
    }
  }
  if (options.pdf) {
    std::string pdf, reason;
    // The file is written only if the PDF was made; whichever step fails leaves its reason for the
    // message.
    if (!FigurePdf(language, look, pdf, reason) || !WriteWholeFile(*options.pdf, pdf, reason)) {
      ReportError("cannot write " + *options.pdf + ": " + reason);
      written = false;
    }
  }
  return written;
}

// frame must hold kScreenWidth * kScreenHeight palette indices, row by row.
bool ScaledScreenshotPng(std::span<const std::uint8_t> frame, int scale, figure::Look look,
                         std::string& bytes, std::string& error) {
  if (scale < 1 || scale > 8) {
    error = "the scale is 1 to 8";
    return false;
  }
  std::array<platform::Rgb, 16> palette = platform::kVgaPalette;
  // The paper look changes palette entries alone; the pixels keep their indices.
  if (look == figure::Look::paper) {
    palette[0] = {0xFF, 0xFF, 0xFF};
    palette[platform::kTextColour] = {0x00, 0x00, 0x00};
    for (const curvestyle::CurveStyle& s : curvestyle::kCurves) palette[s.screenColour] = s.paper;
  }
  const int width = platform::kScreenWidth * scale, height = platform::kScreenHeight * scale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = &frame[(y / scale) * platform::kScreenWidth];
    std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * width];
    // Integer division repeats pixels: at scale 3, x = 0 to 2 read source pixel 0 and x = 3 to 5
    // read pixel 1.
    for (int x = 0; x < width; ++x) row[x] = source[x / scale];
  }
  return pngfile::EncodePalettePng(width, height, pixels, palette, bytes, error);
}

}  // namespace frontend

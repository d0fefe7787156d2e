// The last Draw's graph as a figure for print: its frame, grid, tick labels
// and captions drawn again through the graph package's surface (the same
// ticks, texts and positions as on the screen), its curves as paths through
// the vertices the screen's segments join, the information line as a
// title, a legend, the cut run's reports as a small table and the memo as a
// caption. Laid out once as a scene, which the SVG text here and the
// front ends' PDF writer both render.
//
// Units are screen pixels. Inside the graph (ops with `graph` set) the
// coordinates are the screen's own, shifted by the scene's graphOffset; a
// one-pixel line or a curve lies half a pixel right of and below its
// screen coordinate, the centre of the screen's pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "platform/arith.h"
#include "platform/palette.h"

namespace figure {

using platform::Real;

enum class Look : std::uint8_t {
  paper,   // white ground, dark grid, the curves' colours darkened for print
  screen,  // the screen's colours on black
};
// "paper" or "screen"; nullopt for anything else.
std::optional<Look> ParseLook(std::string_view name);

struct Point {
  Real x = 0.0, y = 0.0;
};

struct Op {
  enum Kind : std::uint8_t { path, text } kind = path;
  // What it shows, as the SVG's class: "frame", "tick", "grid", "zero",
  // "curve dcResponse" (and the other curves' ids), "legend dcResponse",
  // "label", "caption", "title", "legend-name", "reports", "memo".
  std::string role;
  bool graph = false;    // inside the graph: shifted by graphOffset
  bool clipped = false;  // clipped to the graph's area (curves)
  platform::Rgb colour{};
  // A path: its points, stroke width and dashes (screen pixels).
  std::vector<Point> points;
  Real width = 1.0;
  std::vector<std::uint8_t> dashes;
  // A text: the start of its baseline, size, UTF-8 text, and the width it
  // is fitted to (0: its own).
  Point at;
  Real size = 14.0;
  std::string words;
  Real fitWidth = 0.0;
};

struct Scene {
  Real width = 0.0, height = 0.0;
  platform::Rgb background{};
  Point graphOffset;
  // The graph's area in the screen's coordinates (the curves' clip).
  Real areaLeft = 0.0, areaTop = 0.0, areaRight = 0.0, areaBottom = 0.0;
  std::string title;
  std::vector<Op> ops;  // in drawing order
};

// The last finished Draw's figure in the language and look; nullopt
// before a Draw has finished. The graph package's state is as before.
std::optional<Scene> Build(app::Language language, Look look);

// The scene as an SVG document (UTF-8): the same bytes on every target.
std::string Svg(const Scene& scene);

// A number as the SVG writes it: at most two decimals, no trailing zeros.
std::string Number(Real value);

}  // namespace figure

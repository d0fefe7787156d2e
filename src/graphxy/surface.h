// What the graph package draws on: lines, point marks and text at screen
// coordinates, curve segments at world coordinates. The emulated screen's
// framebuffer is one surface (the default); a recorder of vector figures is
// another. Screen coordinates are the package's own REAL pixel positions,
// before a surface rounds or clamps them.
#pragma once

#include <cstdint>

#include "platform/arith.h"
#include "platform/text.h"

namespace graphxy {

using platform::Real;

// What a line of the frame, a tick or the grid is.
enum class LineKind : std::uint8_t {
  frame,     // the area's border (two pixels thick on the screen)
  tick,      // a tick mark on the frame (thick)
  grid,      // a grid line across the area (one pixel)
  zeroLine,  // the line through zero (thick, except below a negative y range)
};

// Which of the package's texts a text is.
enum class TextKind : std::uint8_t { tickLabel, caption };

class Surface {
 public:
  virtual ~Surface() = default;
  // A line between two screen points; thick: the line and its neighbours
  // one pixel left and up, as the screen draws it.
  virtual void Line(LineKind kind, std::int16_t colour, bool thick, Real x1, Real y1, Real x2,
                    Real y2) = 0;
  // A segment of curve pen 1 or 2 between two world points, as the graph
  // window maps them.
  virtual void CurveSegment(int pen, std::int16_t colour, Real x1, Real y1, Real x2, Real y2) = 0;
  // A point mark (kinds as PlotMark) at a world point.
  virtual void Mark(std::uint8_t kind, std::int16_t colour, Real x, Real y) = 0;
  // Text whose first cell's top-left corner is the screen pixel (x, y);
  // kanji: bytes of 80h and above start double-byte characters.
  virtual void Text(TextKind kind, int x, int y, platform::ConstText text, std::int16_t colour,
                    bool kanji) = 0;
};

// The emulated screen.
Surface& Framebuffer();

}  // namespace graphxy

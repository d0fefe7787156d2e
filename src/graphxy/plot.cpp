// Point marks and the two curve pens.
#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "graphxy/internal.h"
#include "platform/raster.h"

namespace graphxy {

using detail::AxisValue;
using detail::Extended;
using detail::HasMapping;
using detail::TruncToInt16;

void PlotMarkAnywhere(std::uint8_t kind, std::int16_t colour, Real x, Real y) {
  const GraphWindow& w = state.window;
  if (!HasMapping(w.xKind) || !HasMapping(w.yKind)) return;
  const Real px = w.xOffset + w.xScale * AxisValue(w.xKind, x);
  const Real py = w.yOffset - w.yScale * AxisValue(w.yKind, y);
  // A point left of the screen, or one that maps nowhere (NaN), is not
  // drawn; an infinite one is clamped by the rules below.
  if (IsNaN(px) || IsNaN(py) || px < 0.0) return;

  int c;
  if (px > 0.0 && px <= 32767.0) {
    c = TruncToInt16(px);
  } else {
    c = TruncToInt16(w.scrLeft);
  }
  int r;
  int colourUsed = colour;
  if (py > w.scrBottom) {
    r = TruncToInt16(1.1 * w.scrBottom);
  } else if (py < 4.0) {
    // Above the top the mark is kept on the screen, in the next colour.
    r = 5;
    colourUsed = colour + 1;
  } else {
    r = TruncToInt16(py);
  }

  switch (kind) {
    case 0:
      mygrapha::DrawCircle(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r), 3,
                           static_cast<std::int16_t>(colourUsed));
      mygrapha::DrawCircle(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r), 4,
                           static_cast<std::int16_t>(colourUsed));
      break;
    case 1: {
      const int h = 2;
      platform::DrawLine(c - h, r - h, c + h, r + h, colourUsed);
      platform::DrawLine(c + h, r - h, c - h, r + h, colourUsed);
      break;
    }
    case 2: {
      const int h = 3;
      platform::DrawLine(c - h, r - h, c - h, r + h, colourUsed);
      platform::DrawLine(c - h, r - h, c + h, r - h, colourUsed);
      platform::DrawLine(c - h, r + h, c + h, r + h, colourUsed);
      platform::DrawLine(c + h, r + h, c + h, r - h, colourUsed);
      break;
    }
    case 3: {
      const int h = 3;
      platform::DrawLine(c, r - h, c - h, r + h, colourUsed);
      platform::DrawLine(c, r - h, c + h, r + h, colourUsed);
      platform::DrawLine(c - h, r + h, c + h, r + h, colourUsed);
      break;
    }
    case 4: platform::PlotPixel(c, r, colourUsed); break;
    default: break;
  }
}

namespace {

void LineTo(CurvePen& pen, int number, std::int16_t colour, Real x, Real y) {
  const GraphWindow& w = state.window;
  if (HasMapping(w.xKind) && HasMapping(w.yKind)) {
    CurrentSurface().CurveSegment(number, colour, pen.x, pen.y, x, y);
  }
  pen.x = x;
  pen.y = y;
}

}  // namespace

namespace detail {

bool SegmentEnd(const GraphWindow& w, Real x, Real y, int& column, int& row) {
  const Extended sx = w.xScale * AxisValue(w.xKind, x) + w.xOffset + 0.5;
  const Extended sy = w.yOffset - w.yScale * AxisValue(w.yKind, y) + 0.5;
  if (!IsFinite(sx) || !IsFinite(sy)) return false;
  column = TruncToInt16(sx);
  row = TruncToInt16(sy);
  // Rows below the area are moved further down, rows above the screen
  // onto it; columns stay.
  if (row > TruncToInt16(w.scrBottom)) {
    row = TruncToInt16(1.1 * w.scrBottom);
  } else if (row < 0) {
    row = 5;
  }
  return true;
}

}  // namespace detail

void MoveTo1(Real x, Real y) { state.pen1 = {x, y}; }
void LineTo1(std::int16_t colour, Real x, Real y) { LineTo(state.pen1, 1, colour, x, y); }
void MoveTo2(Real x, Real y) { state.pen2 = {x, y}; }
void LineTo2(std::int16_t colour, Real x, Real y) { LineTo(state.pen2, 2, colour, x, y); }

}  // namespace graphxy

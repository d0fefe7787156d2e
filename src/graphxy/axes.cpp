// The frame and the dispatch to the axis drawers.
#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "graphxy/internal.h"
#include "platform/raster.h"

namespace graphxy {

using detail::kAxisColour;
using detail::TruncToInt16;

// The kinds are stored in the shared window first, then the frame is drawn, then x and y are
// handled in turn. Each mapping is computed before its axis drawer runs and stays in the window
// afterwards for plotting.
void DrawAxes(bool clearFirst, bool yLabelsLeft, bool gridLines, AxisKind xKind, AxisKind yKind) {
  GraphWindow& w = state.window;
  w.xKind = xKind;
  w.yKind = yKind;
  AxisDrawState s;
  s.gridLines = gridLines;
  // No surface set means the framebuffer. Clearing has to come before the frame, which it would
  // otherwise wipe out.
  s.yLabelsLeft = yLabelsLeft;
  // The screen's own state, which a recorder leaves alone.
  if (state.surface == nullptr) {
    if (clearFirst) mygrapha::InitGraphics();
    platform::SetLineStyle(platform::kSolidLine);
  }

  Surface& surface = CurrentSurface();
  surface.Line(LineKind::frame, kAxisColour, true, w.scrLeft, w.scrBottom, w.scrLeft, w.scrTop);
  surface.Line(LineKind::frame, kAxisColour, true, w.scrRight, w.scrBottom, w.scrRight, w.scrTop);
  surface.Line(LineKind::frame, kAxisColour, true, w.scrLeft, w.scrBottom, w.scrRight, w.scrBottom);
  surface.Line(LineKind::frame, kAxisColour, true, w.scrLeft, w.scrTop, w.scrRight, w.scrTop);

  // A range that cannot be mapped leaves every x (or y) on the area's edge,
  // so that plotting never meets a division by zero.
  if (detail::HasMapping(xKind)) {
    if (!detail::XMapping(w, xKind, w.xScale, w.xOffset)) {
      // With scale 0, xOffset + xScale * X is scrLeft for every finite X.
      w.xScale = 0.0;
      w.xOffset = w.scrLeft;
    }
    if (xKind == linearAxis) {
      DrawLinearXAxis(s);
    } else {
      DrawLogXAxis(s);
    }
  }
  if (detail::HasMapping(yKind)) {
    if (!detail::YMapping(w, yKind, w.yScale, w.yOffset)) {
      w.yScale = 0.0;
      w.yOffset = w.scrBottom;
    }
    if (yKind == linearAxis) {
      DrawLinearYAxis(s);
    } else {
      DrawLogYAxis(s);
    }
  }
}

namespace detail {

// xs is a screen column, already mapped. Screen rows grow downwards, so scrBottom - 5 makes the
// tick point up into the area.
void TickOrGridX(const AxisDrawState& s, Real xs) {
  const GraphWindow& w = state.window;
  if (s.gridLines) {
    CurrentSurface().Line(LineKind::grid, kAxisColour, false, xs, w.scrBottom, xs, w.scrTop);
  } else {
    CurrentSurface().Line(LineKind::tick, kAxisColour, true, xs, w.scrBottom, xs, w.scrBottom - 5);
  }
}

// Grid lines span the area whichever side has the labels; ticks start at the labelled side and
// point inwards by 5 pixels.
void TickOrGridY(const AxisDrawState& s, Real ys) {
  const GraphWindow& w = state.window;
  if (s.gridLines) {
    CurrentSurface().Line(LineKind::grid, kAxisColour, false, w.scrLeft, ys, w.scrRight, ys);
  } else if (s.yLabelsLeft) {
    CurrentSurface().Line(LineKind::tick, kAxisColour, true, w.scrLeft, ys, w.scrLeft + 5, ys);
  } else {
    CurrentSurface().Line(LineKind::tick, kAxisColour, true, w.scrRight, ys, w.scrRight - 5, ys);
  }
}

void DrawXCaption(int baseRow) {
  const GraphWindow& w = state.window;
  const int length = static_cast<int>(platform::TextLength(w.xCaption));
  // Centres the caption at 8 pixels a byte, so a two-byte character counts as 16. With the default
  // area (180 to 560) and 5 bytes: 180 + (380 / 2 - 40 / 2) = 350. A caption wider than the area
  // starts left of it.
  const int column =
      TruncToInt16(w.scrLeft) + (TruncToInt16(w.scrRight - w.scrLeft) / 2 - (8 * length) / 2);
  CurrentSurface().Text(TextKind::caption, column, baseRow + 23, w.xCaption, kAxisColour, true);
}

}  // namespace detail

}  // namespace graphxy

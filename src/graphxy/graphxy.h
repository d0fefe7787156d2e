// The XY graph: one graph window mapping world coordinates to screen pixels,
// point marks and two curve pens, pixel-drawn graphic text, the frame and the
// linear and logarithmic axes with their tick labels.
//
// Mapping: screen x = xOffset + xScale * X, screen y = yOffset - yScale * Y,
// with X and Y the world values on a linear axis and their base-10
// logarithms on a logarithmic one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphxy/surface.h"
#include "platform/arith.h"
#include "platform/raster.h"
#include "platform/text.h"

namespace graphxy {

using platform::Real;

// Any other value: that direction has no mapping and no axis.
enum AxisKind : std::uint8_t { logAxis = 0, linearAxis = 1 };

// Tick factors within one decade: values[0 .. count].
struct LogLabelSet {
  std::uint16_t count = 0;
  std::array<Real, 6> values{};
};

constexpr std::size_t kCaptionSize = 51;  // at most 50 bytes and a NUL

struct GraphWindow {
  Real scrLeft = 180.0;
  Real scrRight = 560.0;
  Real scrBottom = 350.0;
  Real scrTop = 40.0;
  Real xMin = 0.0;
  Real xMax = 100.0;
  Real yMin = 0.0;
  Real yMax = 100.0;
  Real xStep = 10.0;
  Real yStep = 10.0;
  AxisKind xKind = logAxis;
  AxisKind yKind = logAxis;
  Real xScale = 0.0;
  Real yScale = 0.0;
  Real xOffset = 0.0;
  Real yOffset = 0.0;
  std::array<char, kCaptionSize> xCaption{'x', 'x', 'x', 'x', 'x'};
  std::array<char, kCaptionSize> yCaption{'y', 'y', 'y', 'y', 'y'};
  // Rows 1 to 4 are the patterns a decade of 40, 80, 120 and 160 pixels or
  // more gets; row 0 (powers of ten only) serves decades too short for row 1.
  std::array<LogLabelSet, 5> logLabelSets{{
      {0, {1.0}},
      {1, {1.0, 3.0}},
      {2, {1.0, 2.0, 5.0}},
      {3, {1.0, 2.0, 4.0, 6.0}},
      {4, {1.0, 1.5, 3.0, 5.0, 7.0}},
  }};
};

// The last world point of a curve, unrounded.
struct CurvePen {
  Real x = 0.0;
  Real y = 0.0;
};

// The package's state.
struct State {
  GraphWindow window;
  CurvePen pen1;
  CurvePen pen2;
  Surface* surface = nullptr;  // where the package draws; none: the framebuffer
};

extern State state;
// The start-up defaults.
void Init();
// The graph window the set-up chose (its ranges and mapping).
const GraphWindow& Window();

// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);

// ---- Set-up ----

// Where the package draws from now on; nullptr: the framebuffer.
void SetSurface(Surface* surface);
inline Surface& CurrentSurface() {
  return state.surface != nullptr ? *state.surface : Framebuffer();
}

// The two x edges, then the two y edges, in either order.
void SetScreenArea(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2);
void SetWorldRange(Real xMin, Real xMax, Real xStep, Real yMin, Real yMax, Real yStep);
// Each caption is cut to 50 bytes.
void SetAxisCaptions(platform::ConstText xText, platform::ConstText yText);

// Where a world point lies on the screen, unrounded, as the last DrawAxes
// mapped it; FALSE when it maps nowhere (no mapping, a value a logarithmic
// axis cannot take, a position that is not finite).
bool WorldToScreen(Real x, Real y, Real& column, Real& row);

// ---- Frame and axes ----

// Working record of one DrawAxes call, shared by the axis drawers.
struct AxisDrawState {
  bool gridLines = false;
  bool yLabelsLeft = false;
  std::int16_t xBaseRow = 0;
  Real xTickValue = 0.0;
  Real xTickColumn = 0.0;
  Real yTickValue = 0.0;
  Real yTickRow = 0.0;
  bool yIntegral = false;
};

// Records the kinds, draws the frame, then computes each axis's mapping and
// draws it. An axis whose range cannot be mapped keeps a finite mapping
// (scale 0 at the edge) and gets its caption but no ticks.
void DrawAxes(bool clearFirst, bool yLabelsLeft, bool gridLines, AxisKind xKind, AxisKind yKind);

void DrawLinearXAxis(AxisDrawState& s);
void DrawLinearYAxis(AxisDrawState& s);
void DrawLogXAxis(AxisDrawState& s);
void DrawLogYAxis(AxisDrawState& s);

// ---- Curves ----

// Kinds: 0 two circles, 1 diagonal cross, 2 square, 3 triangle, 4 pixel;
// others draw nothing. Nothing is drawn for a point left of the screen or
// one that does not map to a finite position.
inline void PlotMark(std::uint8_t kind, std::int16_t colour, Real x, Real y);
void MoveTo1(Real x, Real y);
void LineTo1(std::int16_t colour, Real x, Real y);
void MoveTo2(Real x, Real y);
void LineTo2(std::int16_t colour, Real x, Real y);

// Every kind, in any place, on the framebuffer.
void PlotMarkAnywhere(std::uint8_t kind, std::int16_t colour, Real x, Real y);

// A Draw plots a pixel mark at every step: that case (linear axes, inside
// the area) goes straight to the pixel, without a call. Whether (x, y)
// falls in that case, and at which pixel. Along linear axes the pixel's
// column and row never go back as x or y grows (every step of the mapping
// keeps the order): points between two that share a pixel share it too.
inline bool PixelMarkAt(Real x, Real y, int& column, int& row) {
  const GraphWindow& w = state.window;
  if (w.xKind != linearAxis || w.yKind != linearAxis) return false;
  const Real px = w.xOffset + w.xScale * x;
  const Real py = w.yOffset - w.yScale * y;
  if (!(px > 0.0 && px <= 32767.0 && py >= 4.0 && py <= w.scrBottom)) return false;
  column = static_cast<int>(TruncInt64(px));
  row = static_cast<int>(TruncInt64(py));
  return true;
}

inline void PlotMark(std::uint8_t kind, std::int16_t colour, Real x, Real y) {
  if (state.surface != nullptr) {
    state.surface->Mark(kind, colour, x, y);
    return;
  }
  int column, row;
  if (kind == 4 && PixelMarkAt(x, y, column, row)) {
    platform::PlotPixel(column, row, colour);
    return;
  }
  PlotMarkAnywhere(kind, colour, x, y);
}

// ---- Graphic text ----

// (x, y) is the top-left corner of the first cell; a scale above 1 doubles
// that direction. Cells are opaque: background pixels are set to colour 0.
// Pixels off the screen are dropped.
void DrawAnkText(int x, int y, platform::ConstText text, std::int16_t colour,
                 std::uint16_t widthScale, std::uint16_t heightScale);
// Bytes of 80h and above start a double-byte character; single-byte cells
// sit 3 rows (6 at double height) lower than double-byte ones.
void DrawKanjiText(int x, int y, platform::ConstText text, std::int16_t colour,
                   std::uint16_t widthScale, std::uint16_t heightScale);

// ---- Tick labels ----

void IntegerLabelText(Real value, platform::Text text);
// milliMode 2 shows values below 0.09999 in thousandths, 3 those below
// 0.009999; other modes never scale.
void RealLabelText(Real value, std::int16_t milliMode, platform::Text text);
// Whether |value| * k lies on or just above a whole number.
bool ScaledIsWhole(Real value, std::uint16_t k);

}  // namespace graphxy

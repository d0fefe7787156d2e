// Lines at REAL coordinates bent onto the screen border, thick lines, circles, graphics mode.
#include "drawing/mygrapha.h"

#include "platform/raster.h"

namespace mygrapha {

State state;

namespace {

// Eight pixels left out, then eight drawn.
constexpr std::uint16_t kDashedLine = 0x00FF;

// Clamped into [0, max], then truncated.
std::int16_t ScreenCoordinate(Real v, Real max) {
  if (v > max) v = max;
  if (v < 0.0) v = 0.0;
  return static_cast<std::int16_t>(TruncInt64(v));
}

}  // namespace

void Init() { state = State{}; }

void DrawLineReal(std::int16_t colour, Real x1, Real y1, Real x2, Real y2) {
  // An infinite end is clamped onto the border like any other; only a NaN
  // has no place.
  if (IsNaN(x1) || IsNaN(y1) || IsNaN(x2) || IsNaN(y2)) return;
  const auto px1 = ScreenCoordinate(x1, state.screenMaxX);
  const auto py1 = ScreenCoordinate(y1, state.screenMaxY);
  const auto px2 = ScreenCoordinate(x2, state.screenMaxX);
  const auto py2 = ScreenCoordinate(y2, state.screenMaxY);
  platform::DrawLine(px1, py1, px2, py2, colour);
}

void DrawThickLine(std::int16_t colour, Real x1, Real y1, Real x2, Real y2) {
  DrawLineReal(colour, x1, y1, x2, y2);
  DrawLineReal(colour, x1 - 1, y1, x2 - 1, y2);
  DrawLineReal(colour, x1, y1 - 1, x2, y2 - 1);
  DrawLineReal(colour, x1 - 1, y1 - 1, x2, y2 - 1);
  DrawLineReal(colour, x1 - 1, y1 - 1, x2 - 1, y2 - 1);
}

void InitGraphics() {
  platform::SetGraphicsMode(platform::kModeGraphics);
  platform::SetLineStyle(kDashedLine);
}

void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t r, std::int16_t colour) {
  platform::DrawEllipse(x, y, r, r, colour, false);
}

State Save() { return state; }

void Load(const State& saved) { state = saved; }

}  // namespace mygrapha

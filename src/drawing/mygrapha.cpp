// Lines at REAL coordinates bent onto the screen border, thick lines, circles, graphics mode.
#include "drawing/mygrapha.h"

#include <cmath>

#include "platform/raster.h"

namespace mygrapha {

namespace {

ModuleState state;

double Clamp(double v, double max) {
  if (v > max) return max;
  if (v < 0.0) return 0.0;
  return v;
}

}  // namespace

ModuleState& State() { return state; }

void Init() { state = ModuleState{}; }

void DrawLineReal(std::int16_t colour, double x1, double y1, double x2, double y2) {
  // An infinite end is clamped onto the border like any other; only a NaN
  // has no place.
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  const auto px1 = static_cast<std::int16_t>(Clamp(x1, state.screenMaxX));
  const auto py1 = static_cast<std::int16_t>(Clamp(y1, state.screenMaxY));
  const auto px2 = static_cast<std::int16_t>(Clamp(x2, state.screenMaxX));
  const auto py2 = static_cast<std::int16_t>(Clamp(y2, state.screenMaxY));
  platform::DrawLine(px1, py1, px2, py2, colour);
}

void DrawThickLine(std::int16_t colour, double x1, double y1, double x2, double y2) {
  DrawLineReal(colour, x1, y1, x2, y2);
  DrawLineReal(colour, x1 - 1, y1, x2 - 1, y2);
  DrawLineReal(colour, x1, y1 - 1, x2, y2 - 1);
  DrawLineReal(colour, x1 - 1, y1 - 1, x2, y2 - 1);
  DrawLineReal(colour, x1 - 1, y1 - 1, x2 - 1, y2 - 1);
}

void InitGraphics() {
  platform::SetGraphicsMode(0x12);
  platform::SetLineStyle(0x00FF);
}

void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t r, std::int16_t colour) {
  platform::DrawEllipse(x, y, r, r, colour, false);
}

}  // namespace mygrapha

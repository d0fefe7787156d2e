// Lines at REAL screen coordinates (bent onto the screen border where they
// leave it), two-pixel-thick lines, circles, and the graphics mode.
#pragma once

#include <cstdint>

#include "platform/arith.h"

namespace mygrapha {

using platform::Real;

struct ModuleState {
  Real screenMaxX = 639.0;
  Real screenMaxY = 479.0;
};

ModuleState& State();
void Init();

// Each coordinate is clamped into the screen by itself, then truncated.
// A line with an end that is not a finite number is not drawn.
void DrawLineReal(std::int16_t colour, Real x1, Real y1, Real x2, Real y2);
// The line and its neighbours one pixel to the left and one pixel up.
void DrawThickLine(std::int16_t colour, Real x1, Real y1, Real x2, Real y2);
// Mode 12h again (clears the screen) and the dashed line style 00FFh.
void InitGraphics();
void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t r, std::int16_t colour);

}  // namespace mygrapha

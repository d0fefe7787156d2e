// Lines at REAL screen coordinates (bent onto the screen border where they
// leave it), two-pixel-thick lines, circles, and the graphics mode.
#pragma once

#include <cstdint>

#include "platform/arith.h"
#include "platform/machine.h"

namespace mygrapha {

using platform::Real;

struct State {
  Real screenMaxX = platform::kScreenWidth - 1;  // largest screen x
  Real screenMaxY = platform::kScreenHeight - 1;
};
extern State state;

// The screen maxima.
void Init();
// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);

// Each coordinate is clamped into the screen by itself, then truncated.
// A line with an end that is not a finite number is not drawn.
void DrawLineReal(std::int16_t colour, Real x1, Real y1, Real x2, Real y2);
// The line and its neighbours one pixel to the left and one pixel up.
void DrawThickLine(std::int16_t colour, Real x1, Real y1, Real x2, Real y2);
// The graphics mode again (clears the screen) and the dashed line style.
void InitGraphics();
void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t r, std::int16_t colour);

}  // namespace mygrapha

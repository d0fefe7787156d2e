// Raster graphics services of the 640 x 480, 16-colour mode. Coordinates may
// be anything: only pixels on the screen are ever written.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

// 12h selects the graphics mode and clears the screen; 0FFFFh returns to the
// start-up mode. FALSE when the display cannot show the mode asked for.
bool SetGraphicsMode(std::uint16_t mode);

void PlotPixel(int x, int y, int colour);

// A line including both end points, in the current line style. The style is
// stepped along the line from its first end point: pixel k (k = 0 at
// (x1, y1)) is drawn when bit 15 - (k mod 16) of the pattern is set, and left
// as it was otherwise. Each line starts afresh at bit 15.
void DrawLine(int x1, int y1, int x2, int y2, int colour);

void SetLineStyle(std::uint16_t pattern);

// Axis-parallel ellipse around (cx, cy); its outline, or the whole area when
// fill is TRUE.
void DrawEllipse(int cx, int cy, int rx, int ry, int colour, bool fill);

// Colour number (0..15) of a pixel; 0 off the screen.
int ReadPixel(int x, int y);

}  // namespace platform

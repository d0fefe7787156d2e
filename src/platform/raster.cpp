// Raster graphics of the 16-colour mode: pixels, lines, line style, ellipses, clipping.
#include "platform/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/arith.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace platform {

namespace {

inline void Put(Machine& m, std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  m.frame[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 0x0F);
}

// Coordinates span 33 bits, so the products of the line stepping need more
// than 64.
__extension__ typedef __int128 Wide;

// round(t * minor / steps) for 0 <= t, 0 <= minor <= steps, steps > 0.
inline std::int64_t RoundedRatio(std::int64_t t, std::int64_t minor, std::int64_t steps) {
  // In 64 bits for lines of up to 2^30 pixels (every line on the screen):
  // WebAssembly divides 128-bit integers by a library call.
  constexpr std::int64_t kShort = std::int64_t{1} << 30;
  if (t < kShort && minor < kShort) return (2 * t * minor + steps) / (2 * steps);
  return static_cast<std::int64_t>((2 * Wide{t} * minor + steps) / (2 * Wide{steps}));
}

}  // namespace

bool SetGraphicsMode(std::uint16_t mode) {
  Machine& m = Current();
  if (mode == kModeStartup) {
    m.graphicsActive = false;
    return true;
  }
  if (mode != kModeGraphics || !m.graphicsAvailable) return false;
  m.graphicsActive = true;
  // The text on the screen is gone with its pixels.
  ClearWholeScreen(m);
  m.lineStyle = kSolidLine;
  return true;
}

void PlotPixel(int x, int y, int colour) {
  Machine& m = Current();
  Put(m, x, y, colour);
  ++m.frameVersion;
}

void SetLineStyle(std::uint16_t pattern) { Current().lineStyle = pattern; }

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Machine& m = Current();
  ++m.frameVersion;
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xMajor = adx >= ady;
  const std::int64_t steps = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t majorStart = xMajor ? x1 : y1;
  const std::int64_t minorStart = xMajor ? y1 : x1;
  const std::int64_t majorLimit = (xMajor ? kScreenWidth : kScreenHeight) - 1;

  // Pixel t of the line lies at major = start + sign * t and minor = start +
  // sign * round(t * minor / steps). Only the steps whose major coordinate
  // is on the screen are visited, so any coordinates end quickly.
  std::int64_t tFirst = 0, tLast = steps;
  if (majorSign > 0) {
    tFirst = std::max<std::int64_t>(tFirst, -majorStart);
    tLast = std::min<std::int64_t>(tLast, majorLimit - majorStart);
  } else {
    tFirst = std::max<std::int64_t>(tFirst, majorStart - majorLimit);
    tLast = std::min<std::int64_t>(tLast, majorStart);
  }
  for (std::int64_t t = tFirst; t <= tLast; ++t) {
    if (!(m.lineStyle & (0x8000u >> (t & 15)))) continue;
    const std::int64_t offset = steps == 0 ? 0 : RoundedRatio(t, minor, steps);
    const std::int64_t a = majorStart + majorSign * t;
    const std::int64_t b = minorStart + minorSign * offset;
    if (xMajor) {
      Put(m, a, b, colour);
    } else {
      Put(m, b, a, colour);
    }
  }
}

void DrawEllipse(int cx, int cy, int rx, int ry, int colour, bool fill) {
  Machine& m = Current();
  ++m.frameVersion;
  const std::int64_t a = std::llabs(std::int64_t{rx});
  const std::int64_t b = std::llabs(std::int64_t{ry});
  // For each row offset y, the half-width of the ellipse there: the largest
  // x with (x/a)^2 + (y/b)^2 <= 1 (rounded to the nearest pixel edge). The
  // outline joins the half-widths of neighbouring rows so it has no gaps.
  auto halfWidth = [&](std::int64_t y) -> std::int64_t {
    if (b == 0) return y == 0 ? a : -1;  // a flat ellipse is one row
    if (std::llabs(y) > b) return -1;
    // x^2 <= a^2 (1 - y^2/b^2), with a half pixel of tolerance on both axes.
    const Extended yy = std::llabs(y);
    const Extended t = 1.0 - (yy * yy) / ((b + 0.5) * (b + 0.5));
    if (t <= 0.0) return 0;
    return TruncInt64((a + 0.5) * Sqrt(t));
  };
  const std::int64_t top = std::max<std::int64_t>(-b, -std::int64_t{cy} - 1);
  const std::int64_t bottom = std::min<std::int64_t>(b, kScreenHeight - std::int64_t{cy});
  for (std::int64_t y = top; y <= bottom; ++y) {
    const std::int64_t w = halfWidth(y);
    if (w < 0) continue;
    const std::int64_t row = cy + y;
    if (fill) {
      const std::int64_t from = std::max<std::int64_t>(cx - w, 0);
      const std::int64_t to = std::min<std::int64_t>(cx + w, kScreenWidth - 1);
      for (std::int64_t x = from; x <= to; ++x) Put(m, x, row, colour);
      continue;
    }
    // The outline on this row spans from w down to the half-width of the
    // next row towards the rim (at least one pixel).
    const std::int64_t outer = y >= 0 ? halfWidth(y + 1) : halfWidth(y - 1);
    const std::int64_t inner = std::min(w, std::max<std::int64_t>(outer + 1, 0));
    // Right half: x in [inner, w] with cx + x on the screen; left half the
    // mirror image. Only visible pixels are visited.
    const std::int64_t c = cx;
    for (std::int64_t x = std::max(inner, -c); x <= std::min(w, kScreenWidth - 1 - c); ++x) {
      Put(m, c + x, row, colour);
    }
    for (std::int64_t x = std::max(inner, c - (kScreenWidth - 1)); x <= std::min(w, c); ++x) {
      Put(m, c - x, row, colour);
    }
  }
}

int ReadPixel(int x, int y) {
  const Machine& m = Current();
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return m.frame[y * kScreenWidth + x];
}

}  // namespace platform

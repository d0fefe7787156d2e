// Raster services: lines, line style, ellipses, clipping, mode selection and
// pixel reads, checked on the framebuffer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/fonts.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "test_machine.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using testing_support::TestMachine;

using PixelSet = std::set<std::pair<int, int>>;

PixelSet PixelsOfColour(const TestMachine& tm, int colour) {
  PixelSet out;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (tm.Pixel(x, y) == colour) out.insert({x, y});
    }
  }
  return out;
}

struct LineCase {
  int x1, y1, x2, y2;
};

class LineTest : public testing::TestWithParam<LineCase> {};

// One pixel for every step along the longer axis, both end points included,
// each within half a pixel of the exact line, and no gap between steps.
TEST_P(LineTest, DrawsEveryStepOfTheMajorAxisCloseToTheExactLine) {
  const LineCase c = GetParam();
  TestMachine tm;
  platform::DrawLine(c.x1, c.y1, c.x2, c.y2, 5);
  const PixelSet drawn = PixelsOfColour(tm, 5);

  const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int steps = std::max(std::abs(dx), std::abs(dy));
  EXPECT_EQ(drawn.size(), static_cast<std::size_t>(steps + 1));
  EXPECT_TRUE(drawn.count({c.x1, c.y1})) << "first end point";
  EXPECT_TRUE(drawn.count({c.x2, c.y2})) << "last end point";

  int previousMinor = xMajor ? c.y1 : c.x1;
  for (int t = 0; t <= steps; ++t) {
    const int sign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int major = (xMajor ? c.x1 : c.y1) + sign * t;
    const double exact =
        steps == 0 ? (xMajor ? c.y1 : c.x1)
                   : (xMajor ? c.y1 + double(dy) * t / steps : c.x1 + double(dx) * t / steps);
    int found = 0, minor = 0;
    for (const auto& [x, y] : drawn) {
      if ((xMajor ? x : y) == major) {
        ++found;
        minor = xMajor ? y : x;
      }
    }
    ASSERT_EQ(found, 1) << "step " << t;
    EXPECT_LE(std::fabs(minor - exact), 0.5) << "step " << t;
    EXPECT_LE(std::abs(minor - previousMinor), 1) << "gap at step " << t;
    previousMinor = minor;
  }
}

INSTANTIATE_TEST_SUITE_P(EightOctantsAndAxes, LineTest,
                         testing::Values(LineCase{100, 100, 130, 110},  // x-major, right, down
                                         LineCase{100, 100, 110, 130},  // y-major, right, down
                                         LineCase{100, 100, 90, 130},   // y-major, left, down
                                         LineCase{100, 100, 70, 110},   // x-major, left, down
                                         LineCase{100, 100, 70, 90},    // x-major, left, up
                                         LineCase{100, 100, 90, 70},    // y-major, left, up
                                         LineCase{100, 100, 110, 70},   // y-major, right, up
                                         LineCase{100, 100, 130, 90},   // x-major, right, up
                                         LineCase{10, 20, 10, 20},      // a single point
                                         LineCase{5, 7, 600, 7},        // horizontal
                                         LineCase{639, 479, 639, 0},    // vertical, along the edges
                                         LineCase{0, 0, 479, 479},      // diagonal
                                         LineCase{3, 400, 620, 401}));  // nearly flat

TEST(LineStyle, PatternStepsFromTheFirstEndPointAndLeavesGapsAsTheyWere) {
  struct Case {
    std::uint16_t pattern;
    int x1, x2;  // a horizontal line at y = 50
  };
  const Case cases[] = {
      {0xF0F0, 10, 50},  // to the right
      {0xF0F0, 50, 10},  // to the left: stepping starts at x = 50
      {0x8001, 0, 40},  {0x00FF, 20, 60},
      {0xA5C3, -5, 30},  // clipped start: the off-screen pixels count too
      {0xFFFF, 0, 639}, {0x0000, 0, 639},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    tm.machine.frame.fill(3);
    platform::SetLineStyle(c.pattern);
    platform::DrawLine(c.x1, 50, c.x2, 50, 12);
    const int sign = c.x2 >= c.x1 ? 1 : -1;
    for (int k = 0; k <= std::abs(c.x2 - c.x1); ++k) {
      const int x = c.x1 + sign * k;
      if (x < 0 || x >= kScreenWidth) continue;
      const bool on = c.pattern & (0x8000u >> (k % 16));
      EXPECT_EQ(tm.Pixel(x, 50), on ? 12 : 3)
          << "pattern " << std::hex << c.pattern << std::dec << " pixel " << k;
    }
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(tm.Pixel(x, 49), 3);
      ASSERT_EQ(tm.Pixel(x, 51), 3);
    }
  }
}

TEST(LineStyle, EachLineStartsAfreshAtTheTopBit) {
  TestMachine tm;
  platform::SetLineStyle(0xC000);  // two pixels on, fourteen off
  platform::DrawLine(0, 10, 5, 10, 9);
  platform::DrawLine(6, 10, 11, 10, 9);
  const int expected[] = {9, 9, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(tm.Pixel(x, 10), expected[x]) << "x " << x;
}

struct EllipseCase {
  int cx, cy, rx, ry;
};

class EllipseTest : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseTest, OutlineIsFourFoldSymmetricClosedAndInsideTheFilledArea) {
  const EllipseCase c = GetParam();
  TestMachine outline;
  platform::DrawEllipse(c.cx, c.cy, c.rx, c.ry, 14, false);
  const PixelSet ring = PixelsOfColour(outline, 14);
  TestMachine filled;
  platform::DrawEllipse(c.cx, c.cy, c.rx, c.ry, 2, true);
  const PixelSet area = PixelsOfColour(filled, 2);

  // The four extreme points lie on the outline.
  for (const auto& p : {std::pair{c.cx + c.rx, c.cy}, std::pair{c.cx - c.rx, c.cy},
                        std::pair{c.cx, c.cy + c.ry}, std::pair{c.cx, c.cy - c.ry}}) {
    EXPECT_TRUE(ring.count(p)) << p.first << "," << p.second;
  }
  for (const auto& [x, y] : ring) {
    const int dx = x - c.cx, dy = y - c.cy;
    EXPECT_TRUE(ring.count({c.cx - dx, c.cy + dy}) && ring.count({c.cx + dx, c.cy - dy}))
        << "mirror of " << x << "," << y;
    EXPECT_LE(std::abs(dx), c.rx);
    EXPECT_LE(std::abs(dy), c.ry);
    EXPECT_TRUE(area.count({x, y})) << "outline pixel outside the fill: " << x << "," << y;
    // Closed: every outline pixel touches at least two others (a single
    // point or a straight line of one pixel's width excepted at its ends).
    int neighbours = 0;
    for (int ny = -1; ny <= 1; ++ny) {
      for (int nx = -1; nx <= 1; ++nx) {
        if ((nx || ny) && ring.count({x + nx, y + ny})) ++neighbours;
      }
    }
    if (c.rx > 0 && c.ry > 0) {
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
  }
  // The fill: symmetric, one run per row, about the area of the ellipse.
  for (const auto& [x, y] : area) {
    const int dx = x - c.cx, dy = y - c.cy;
    EXPECT_TRUE(area.count({c.cx - dx, c.cy + dy}) && area.count({c.cx + dx, c.cy - dy}));
    if (x > c.cx) {
      EXPECT_TRUE(area.count({x - 1, y})) << "hole in row " << y;
    }
  }
  if (c.rx >= 10 && c.ry >= 10) {
    const double exact = 3.141592653589793 * c.rx * c.ry;
    EXPECT_NEAR(static_cast<double>(area.size()), exact, exact * 0.1);
    // The outline of a circle stays within a pixel of its radius.
    if (c.rx == c.ry) {
      for (const auto& [x, y] : ring) {
        EXPECT_NEAR(std::hypot(x - c.cx, y - c.cy), c.rx, 1.0) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EllipseTest,
                         testing::Values(EllipseCase{320, 240, 20, 20},
                                         EllipseCase{100, 100, 60, 15},
                                         EllipseCase{200, 300, 7, 40}, EllipseCase{50, 50, 1, 1},
                                         EllipseCase{60, 60, 0, 6}, EllipseCase{60, 60, 6, 0},
                                         EllipseCase{400, 100, 0, 0}));

// Coordinates far off the screen: only on-screen pixels are written, the
// exact line's pixels there are the ones drawn, and it ends quickly.
TEST(Clipping, WildCoordinatesDrawOnlyTheVisiblePart) {
  struct Case {
    int x1, y1, x2, y2;
    int row, column;  // a full row or column expected (-1: none)
    bool diagonal;    // the pixels (k, k)
  };
  const Case cases[] = {
      {-32768, 240, 32767, 240, 240, -1, false},
      {INT_MIN, 0, INT_MAX, 0, 0, -1, false},
      {INT_MAX, 479, INT_MIN, 479, 479, -1, false},
      {0, INT_MIN, 0, INT_MAX, -1, 0, false},
      {639, INT_MAX, 639, -32768, -1, 639, false},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1, -1, true},
      {-100000, -100000, 100000, 100000, -1, -1, true},
      {INT_MIN, INT_MAX, INT_MIN, INT_MIN, -1, -1, false},  // all off the screen
      {700, 10, 32767, 20000, -1, -1, false},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    const auto before = tm.machine;  // the whole machine, to see stray writes
    platform::DrawLine(c.x1, c.y1, c.x2, c.y2, 15);
    std::size_t expected = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool on = y == c.row || x == c.column || (c.diagonal && x == y);
        expected += on;
        ASSERT_EQ(tm.Pixel(x, y), on ? 15 : 0) << c.x1 << "," << c.y1 << " " << x << "," << y;
      }
    }
    EXPECT_EQ(PixelsOfColour(tm, 15).size(), expected);
    EXPECT_EQ(tm.machine.console.grid, before.console.grid);
    EXPECT_EQ(tm.machine.lineStyle, before.lineStyle);
  }
}

TEST(Clipping, WildEllipsesAndPixels) {
  struct Case {
    int cx, cy, rx, ry;
    bool fill;
    std::size_t pixels;  // how many pixels are drawn
  };
  const std::size_t all = std::size_t{kScreenWidth} * kScreenHeight;
  const Case cases[] = {
      {320, 240, INT_MAX, INT_MAX, true, all}, {320, 240, INT_MAX, INT_MAX, false, 0},
      {320, 240, INT_MIN, INT_MIN, true, all}, {INT_MIN, INT_MIN, 100, 100, true, 0},
      {INT_MAX, 240, 32767, 32767, false, 0},  {-32768, -32768, 32767, 32767, false, 0},
      {0, 0, 32767, 10, true, 640 * 11},  // rows 0..10 across the screen
  };
  for (const Case& c : cases) {
    TestMachine tm;
    platform::DrawEllipse(c.cx, c.cy, c.rx, c.ry, 6, c.fill);
    EXPECT_EQ(PixelsOfColour(tm, 6).size(), c.pixels)
        << c.cx << "," << c.cy << " " << c.rx << "," << c.ry << " fill " << c.fill;
  }
  TestMachine tm;
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{640, 0}, std::pair{0, -1},
                             std::pair{0, 480}, std::pair{INT_MIN, INT_MAX}}) {
    platform::PlotPixel(x, y, 9);
    EXPECT_EQ(platform::ReadPixel(x, y), 0);
  }
  EXPECT_TRUE(PixelsOfColour(tm, 9).empty());
}

TEST(GraphicsMode, SelectsClearsOrRefuses) {
  struct Case {
    std::uint16_t mode;
    bool available;
    bool result;
    bool active;   // graphics mode afterwards
    bool cleared;  // screen and text grid blank afterwards
  };
  const Case cases[] = {
      {0x12, true, true, true, true},
      {0xFFFF, true, true, false, false},  // back to the start-up mode
      {0x12, false, false, true, false},   // a display without mode 12h
      {0x13, true, false, true, false},
      {0x03, true, false, true, false},
  };
  for (const Case& c : cases) {
    TestMachine tm;  // starts in graphics mode
    tm.machine.graphicsAvailable = c.available;
    tm.machine.frame.fill(9);
    platform::WriteText(platform::ConstText("Hi", 2));
    EXPECT_EQ(platform::SetGraphicsMode(c.mode), c.result) << std::hex << c.mode;
    EXPECT_EQ(tm.machine.graphicsActive, c.active) << std::hex << c.mode;
    EXPECT_EQ(tm.Pixel(300, 300), c.cleared ? 0 : 9) << std::hex << c.mode;
    EXPECT_EQ(tm.RowTrimmed(0), c.cleared ? "" : "Hi") << std::hex << c.mode;
  }
}

TEST(ReadPixel, GivesWhatWasDrawnByProgramOrConsole) {
  TestMachine tm;
  for (int colour = 0; colour < 16; ++colour) {
    platform::PlotPixel(colour * 10, 400, colour);
    EXPECT_EQ(platform::ReadPixel(colour * 10, 400), colour);
    EXPECT_EQ(platform::BiosReadPixel(colour * 10, 400), colour);
  }
  platform::PlotPixel(5, 5, 0x1C);  // only the colour number's four bits
  EXPECT_EQ(platform::ReadPixel(5, 5), 0x0C);
  // Console text at the home position reads back as its glyph in colour 7.
  platform::WriteText(platform::ConstText("A", 1));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = platform::kAnkFont['A' * 16 + y] & (0x80 >> x);
      EXPECT_EQ(platform::ReadPixel(x, y), on ? 7 : 0) << x << "," << y;
    }
  }
}

}  // namespace

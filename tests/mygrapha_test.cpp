// Lines at REAL screen coordinates, thick lines, circles and the graphics
// mode, checked on the framebuffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/mygrapha.h"
#include "platform/raster.h"
#include "test_graphxy.h"

namespace {

using graphxy_testing::GraphTest;
// Both pass as ordinary doubles but are treated differently below: an infinity is clamped like a
// very large number, while a NaN drops the whole line.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using MygraphaTest = GraphTest;

// These are the highest valid coordinates, not the size: 640 columns give 639. The clamping tests
// end on the same two values.
TEST_F(MygraphaTest, StartsWithTheScreenMaxima) {
  EXPECT_EQ(mygrapha::state.screenMaxX, 639.0);
  EXPECT_EQ(mygrapha::state.screenMaxY, 479.0);
}

// The ends become (100, 50) and (639, 0), so the slope changes. A line cut off at the border would
// instead leave the screen near row 2.
TEST_F(MygraphaTest, LineEndsAreTruncatedAndBentOntoTheScreen) {
  mygrapha::DrawLineReal(4, 100.7, 50.2, 700.0, -3.0);
  EXPECT_EQ(Px(100, 50), 4);
  EXPECT_EQ(Px(639, 0), 4);
  EXPECT_EQ(Px(101, 50), 4);
  EXPECT_EQ(Px(99, 50), graphxy_testing::kBackdrop);
  EXPECT_EQ(Px(100, 51), graphxy_testing::kBackdrop);
}

TEST_F(MygraphaTest, EachCoordinateIsClampedByItself) {
  // Both ends below the screen: the line runs along the bottom row.
  mygrapha::DrawLineReal(5, 10.0, 900.0, 20.0, 1000.0);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(Px(x, 479), 5) << x;
  EXPECT_EQ(Px(21, 479), graphxy_testing::kBackdrop);
}

// The vertical line must also fill (99, 149), the corner reached only by shifting both left and
// up.
TEST_F(MygraphaTest, ThickLineAddsTheNeighboursLeftAndUp) {
  mygrapha::DrawThickLine(7, 100.0, 200.0, 100.0, 150.0);  // vertical
  for (int y = 149; y <= 200; ++y) {
    EXPECT_EQ(Px(100, y), 7) << y;
    EXPECT_EQ(Px(99, y), 7) << y;
  }
  EXPECT_EQ(Px(101, 170), graphxy_testing::kBackdrop);
  EXPECT_EQ(Px(98, 170), graphxy_testing::kBackdrop);
  EXPECT_EQ(Px(100, 201), graphxy_testing::kBackdrop);

  mygrapha::DrawThickLine(7, 300.0, 50.0, 400.0, 50.0);  // horizontal
  for (int x = 300; x <= 400; ++x) {
    EXPECT_EQ(Px(x, 50), 7) << x;
    EXPECT_EQ(Px(x, 49), 7) << x;
  }
  EXPECT_EQ(Px(300, 51), graphxy_testing::kBackdrop);
  EXPECT_EQ(Px(300, 48), graphxy_testing::kBackdrop);
}

// Column 0 has no left neighbour, so nothing may spill into columns 1 and 2. The upward neighbour
// still adds row 99.
TEST_F(MygraphaTest, ThickLineOnTheLeftBorderStaysOnePixelWide) {
  mygrapha::DrawThickLine(7, 0.0, 300.0, 0.0, 100.0);
  for (int y = 99; y <= 300; ++y) EXPECT_EQ(Px(0, y), 7) << y;
  EXPECT_TRUE(Clean(1, 0, 2, 479));
}

// The NaN takes the place of x1, y1, x2 and y2 in turn, the last through the thick line.
TEST_F(MygraphaTest, LinesWithANaNEndAreNotDrawn) {
  mygrapha::DrawLineReal(7, kNaN, 10.0, 20.0, 10.0);
  mygrapha::DrawLineReal(7, 10.0, kNaN, 20.0, 10.0);
  mygrapha::DrawLineReal(7, 10.0, 10.0, kNaN, 10.0);
  mygrapha::DrawThickLine(7, 10.0, 10.0, 20.0, kNaN);
  EXPECT_TRUE(Clean(0, 0, 639, 479));
}

TEST_F(MygraphaTest, InfiniteEndsAreClampedOntoTheBorder) {
  mygrapha::DrawLineReal(7, 10.0, 10.0, kInf, 10.0);  // to the right edge
  for (int x = 10; x <= 639; ++x) EXPECT_EQ(Px(x, 10), 7) << x;
  mygrapha::DrawLineReal(4, -kInf, 30.0, 20.0, 30.0);  // from the left edge
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(Px(x, 30), 4) << x;
  // This line crosses row 10 at column 50 and repaints that pixel, so row 10 has to be checked
  // before it is drawn.
  mygrapha::DrawLineReal(2, 50.0, -kInf, 50.0, kInf);  // top to bottom
  for (int y = 0; y <= 479; ++y) EXPECT_EQ(Px(50, y), 2) << y;
}

TEST_F(MygraphaTest, InitGraphicsClearsTheScreenAndLeavesADashedStyle) {
  mygrapha::InitGraphics();
  EXPECT_EQ(Px(5, 5), 0);
  EXPECT_EQ(tm.machine.lineStyle, 0x00FF);
  mygrapha::DrawLineReal(2, 0.0, 10.0, 31.0, 10.0);
  // The pattern is read from its high bit: the 00 byte leaves x = 0 to 7 at the cleared colour 0,
  // and the FF byte paints 8 to 15.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(Px(x, 10), x % 16 >= 8 ? 2 : 0) << x;
}

TEST_F(MygraphaTest, CircleIsAnOutlineAroundItsCentre) {
  mygrapha::DrawCircle(200, 100, 10, 3);
  EXPECT_EQ(Px(210, 100), 3);
  EXPECT_EQ(Px(190, 100), 3);
  EXPECT_EQ(Px(200, 90), 3);
  EXPECT_EQ(Px(200, 110), 3);
  EXPECT_EQ(Px(200, 100), graphxy_testing::kBackdrop);
  EXPECT_EQ(Px(212, 100), graphxy_testing::kBackdrop);
}

}  // namespace

// The graph window: start-up defaults, set-up operations, the mapping
// coefficients that DrawAxes computes, and the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/raster.h"
#include "test_graphxy.h"

namespace {

using graphxy::linearAxis;
using graphxy::logAxis;
using graphxy_testing::kBackdrop;

// The fixture gives each test the same 380 x 330 pixel area, with a world range that is symmetric
// in y, so world y = 0 falls on the middle row, 255.
class WindowTest : public graphxy_testing::GraphTest {
 protected:
  // The application's graph.
  void ApplicationArea() {
    graphxy::SetScreenArea(220, 600, 90, 420);
    graphxy::SetWorldRange(0.0, 13.0, 2.0, -10.2, 10.2, 2.0);
    graphxy::SetAxisCaptions("t[ms]", "Vc[V]");
  }
};

// Both scales are still zero here, because the mapping coefficients are computed by DrawAxes. A
// window that has only been started up has no usable mapping yet.
TEST_F(WindowTest, StartUpDefaults) {
  const graphxy::GraphWindow& w = W();
  EXPECT_EQ(w.scrLeft, 180.0);
  EXPECT_EQ(w.scrRight, 560.0);
  EXPECT_EQ(w.scrBottom, 350.0);
  EXPECT_EQ(w.scrTop, 40.0);
  EXPECT_EQ(w.xMin, 0.0);
  EXPECT_EQ(w.xMax, 100.0);
  EXPECT_EQ(w.yMin, 0.0);
  EXPECT_EQ(w.yMax, 100.0);
  EXPECT_EQ(w.xStep, 10.0);
  EXPECT_EQ(w.yStep, 10.0);
  EXPECT_EQ(w.xKind, logAxis);
  EXPECT_EQ(w.yKind, logAxis);
  EXPECT_EQ(w.xScale, 0.0);
  EXPECT_EQ(w.yScale, 0.0);
  EXPECT_EQ(std::string(w.xCaption.data()), "xxxxx");
  EXPECT_EQ(std::string(w.yCaption.data()), "yyyyy");
  EXPECT_EQ(graphxy::state.pen1.x, 0.0);
  EXPECT_EQ(graphxy::state.pen1.y, 0.0);
  EXPECT_EQ(graphxy::state.pen2.x, 0.0);
  EXPECT_EQ(graphxy::state.pen2.y, 0.0);

  // Initializers shorter than six are filled with zeros, so the comparison below also demands that
  // the unused tail of each set is zero.
  const double rows[5][6] = {{1.0},
                             {1.0, 3.0},
                             {1.0, 2.0, 5.0},
                             {1.0, 2.0, 4.0, 6.0},
                             {1.0, 1.5, 3.0, 5.0, 7.0}};
  // The count is the index of the last value, not the number of values: set 2 has count 2 and
  // holds 1, 2 and 5. Set 0 is not checked.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(w.logLabelSets[i].count, i);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(w.logLabelSets[i].values[j], rows[i][j]) << i << j;
  }
}

// Edges may be given in either order. The offsets move at once to the left and bottom edges, but
// the scales keep their old values until the axes are drawn again, so the 7.0 has to survive both
// calls.
TEST_F(WindowTest, ScreenAreaIsOrderedAndMovesTheOffsets) {
  W().xScale = 7.0;
  graphxy::SetScreenArea(600, 220, 420, 90);
  // This has to be a copy, since W() refers to the live window and the next call would overwrite
  // the first result.
  const graphxy::GraphWindow a = W();
  graphxy::SetScreenArea(220, 600, 90, 420);
  const graphxy::GraphWindow& b = W();
  for (const graphxy::GraphWindow* w : {&a, &b}) {
    EXPECT_EQ(w->scrLeft, 220.0);
    EXPECT_EQ(w->scrRight, 600.0);
    EXPECT_EQ(w->scrTop, 90.0);
    EXPECT_EQ(w->scrBottom, 420.0);
    EXPECT_EQ(w->xOffset, 220.0);
    EXPECT_EQ(w->yOffset, 420.0);
    EXPECT_EQ(w->xScale, 7.0);
  }
}

// A reversed range, an empty one, a zero step and a negative step are all stored as given.
// Unusable ranges are dealt with when the axes are drawn.
TEST_F(WindowTest, WorldRangeIsStoredUnchanged) {
  graphxy::SetWorldRange(5.0, -3.0, 0.0, 2.0, 2.0, -1.0);
  EXPECT_EQ(W().xMin, 5.0);
  EXPECT_EQ(W().xMax, -3.0);
  EXPECT_EQ(W().xStep, 0.0);
  EXPECT_EQ(W().yMin, 2.0);
  EXPECT_EQ(W().yMax, 2.0);
  EXPECT_EQ(W().yStep, -1.0);
}

TEST_F(WindowTest, CaptionsAreCopiedUpToTheirNulAndCutAtFiftyBytes) {
  const std::string fifty(50, 'a');
  graphxy::SetAxisCaptions(fifty, "");
  // The explicit length keeps this comparison from depending on the terminator, which the next
  // line checks at index 50.
  EXPECT_EQ(std::string(W().xCaption.data(), 50), fifty);
  EXPECT_EQ(W().xCaption[50], '\0');
  EXPECT_EQ(W().yCaption[0], '\0');

  const char noNul[3] = {'a', 'b', 'c'};
  const std::string longer(80, 'z');
  graphxy::SetAxisCaptions(noNul, longer);
  EXPECT_EQ(std::string(W().xCaption.data()), "abc");
  EXPECT_EQ(std::string(W().yCaption.data()), std::string(50, 'z'));

  // The caption before this one was "abc", so its 'c' at index 2 would still be there if the rest
  // of the buffer were not cleared.
  const char early[6] = {'x', '\0', 'y', 'y', 'y', 'y'};
  graphxy::SetAxisCaptions(early, early);
  EXPECT_EQ(std::string(W().xCaption.data(), 6), std::string("x\0\0\0\0\0", 6));
}

// The x scale is 380 pixels / 100 units = 3.8. A row is yOffset - yScale * y, so the y offset is
// the row of world 0: 420 - 10.2 * (330 / 20.4) = 255.
TEST_F(WindowTest, LinearCoefficients) {
  graphxy::SetScreenArea(220, 600, 90, 420);
  graphxy::SetWorldRange(0.0, 100.0, 10.0, -10.2, 10.2, 2.0);
  graphxy::DrawAxes(false, true, true, linearAxis, linearAxis);
  EXPECT_DOUBLE_EQ(W().xScale.Double(), 3.8);
  EXPECT_EQ(W().xOffset, 220.0);
  EXPECT_NEAR(platform::Real(W().xOffset + W().xScale * 50.0).Double(), 410.0, 1e-9);
  EXPECT_DOUBLE_EQ(W().yScale.Double(), 330.0 / 20.4);
  EXPECT_DOUBLE_EQ(W().yOffset.Double(), 255.0);
  EXPECT_EQ(W().xKind, linearAxis);
  EXPECT_EQ(W().yKind, linearAxis);
}

// Scales are pixels per decade. The y range 0.1 to 100 spans log10 values -1 to 2, so the scale is
// 330 / 3 = 110 and the offset, the row of log10 = 0, is 420 - 110 = 310. World 100 then lands on
// 310 - 220 = 90, the top edge.
TEST_F(WindowTest, LogarithmicCoefficients) {
  graphxy::SetScreenArea(220, 600, 90, 420);
  graphxy::SetWorldRange(1.0, 1000.0, 0.0, 0.1, 100.0, 0.0);
  graphxy::DrawAxes(false, true, true, logAxis, logAxis);
  EXPECT_DOUBLE_EQ(W().xScale.Double(), 380.0 / 3.0);
  EXPECT_NEAR(platform::Real(W().xOffset + W().xScale * 1.0).Double(), 220.0 + 380.0 / 3.0, 1e-9);
  EXPECT_DOUBLE_EQ(W().yScale.Double(), 110.0);
  EXPECT_NEAR(platform::Real(W().yOffset - W().yScale * 2.0).Double(), 90.0, 1e-9);
}

// Each edge takes its own row or column and the one before it: 219 and 220 on the left, 599 and
// 600 on the right.
TEST_F(WindowTest, FrameIsTwoPixelsWideOnTheAreaEdges) {
  ApplicationArea();
  graphxy::DrawAxes(false, true, false, linearAxis, linearAxis);
  for (int y = 89; y <= 420; ++y) {
    for (int x : {219, 220, 599, 600}) EXPECT_EQ(Px(x, y), 7) << x << "," << y;
  }
  for (int x = 219; x <= 600; ++x) {
    for (int y : {89, 90, 419, 420}) EXPECT_EQ(Px(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(Px(221, 300), kBackdrop);
  EXPECT_EQ(Px(218, 300), kBackdrop);
  EXPECT_EQ(Px(400, 421), kBackdrop);
}

TEST_F(WindowTest, OtherKindsDrawOnlyTheFrameAndKeepTheCoefficients) {
  ApplicationArea();
  // These values must be set after ApplicationArea, because SetScreenArea overwrites the offsets.
  W().xScale = 2.5;
  W().xOffset = 11.0;
  W().yScale = -4.0;
  W().yOffset = 12.0;
  graphxy::DrawAxes(false, true, true, graphxy_testing::kNoAxis, graphxy_testing::kNoAxis);
  EXPECT_EQ(W().xScale, 2.5);
  EXPECT_EQ(W().xOffset, 11.0);
  EXPECT_EQ(W().yScale, -4.0);
  EXPECT_EQ(W().yOffset, 12.0);
  // The kind is stored even though it selects no mapping.
  EXPECT_EQ(W().xKind, 2);
  // Nothing but the frame: no grid inside, no labels or captions outside.
  EXPECT_TRUE(Clean(221, 91, 598, 418));
  EXPECT_TRUE(Clean(0, 0, 639, 88));
  EXPECT_TRUE(Clean(0, 421, 639, 479));
  EXPECT_TRUE(Clean(0, 0, 218, 479));
}

TEST_F(WindowTest, OnlyTheLinearXAxisIsDrawnWhenYHasNoKind) {
  ApplicationArea();
  W().yScale = -4.0;
  W().yOffset = 12.0;
  graphxy::DrawAxes(false, true, true, linearAxis, graphxy::AxisKind{7});
  EXPECT_EQ(W().yScale, -4.0);
  EXPECT_EQ(W().yOffset, 12.0);
  EXPECT_EQ(Text(217, 426, 1), "0");
  // In the column, 190 is half the area's width and 20 is half of five 8-pixel characters. The
  // last 3 rows are the drop of single-byte cells in mixed text.
  EXPECT_EQ(Text(390, 446, 5), "t[ms]");  // 220 + (190 - 20), row 420 + 23 + 3
  EXPECT_TRUE(Clean(0, 0, 639, 88));      // no y caption
}

// The broken line style set beforehand must not show in the frame or the grid. With 330 / 20.4 =
// 16.18 pixels per unit, y = 2 lies at 255 - 32.35 = 222.65, which is drawn on row 222.
TEST_F(WindowTest, ClearFirstClearsAndStillDrawsSolid) {
  ApplicationArea();
  platform::SetLineStyle(0x00FF);
  graphxy::DrawAxes(true, true, true, linearAxis, linearAxis);
  EXPECT_EQ(Px(10, 10), 0);  // the backdrop is gone
  EXPECT_EQ(tm.machine.lineStyle, 0xFFFF);
  for (int y = 90; y <= 420; ++y) EXPECT_EQ(Px(220, y), 7) << y;
  // A grid line (y = 2 at row 222) is solid across the area.
  for (int x = 220; x <= 600; ++x) EXPECT_EQ(Px(x, 222), 7) << x;
}

// The cases are equal ends, a NaN end, and logarithmic ranges with an end at zero or below, where
// log10 gives no finite value.
TEST_F(WindowTest, RangesThatCannotBeMappedKeepFiniteCoefficientsAndDrawNoTicks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    graphxy::AxisKind kind;
    double min, max;
  } cases[] = {{linearAxis, 5.0, 5.0}, {linearAxis, nan, 5.0}, {logAxis, 0.0, 100.0},
               {logAxis, -1.0, 100.0}, {logAxis, 10.0, 10.0},  {logAxis, 1.0, -5.0}};
  for (const Case& c : cases) {
    tm.machine.frame.fill(kBackdrop);
    graphxy::SetScreenArea(220, 600, 90, 420);
    graphxy::SetWorldRange(c.min, c.max, 1.0, c.min, c.max, 1.0);
    graphxy::SetAxisCaptions("x", "y");
    graphxy::DrawAxes(false, true, true, c.kind, c.kind);
    // With a zero scale and the offset on the edge, the coefficients stay finite instead of
    // holding the result of a division by zero.
    EXPECT_EQ(W().xScale, 0.0) << c.min;
    EXPECT_EQ(W().xOffset, 220.0);
    EXPECT_EQ(W().yScale, 0.0);
    EXPECT_EQ(W().yOffset, 420.0);
    // The frame and the captions, nothing else.
    EXPECT_EQ(Px(220, 300), 7);
    EXPECT_TRUE(Clean(221, 91, 598, 418)) << c.min;
    // The rows left out here, 66 to 87, are where the y caption may appear. Likewise the x caption
    // starts at row 446, just below the last clean region.
    EXPECT_TRUE(Clean(0, 0, 218, 65)) << c.min;
    EXPECT_TRUE(Clean(0, 88, 218, 479)) << c.min;
    EXPECT_TRUE(Clean(221, 421, 639, 445)) << c.min;
    EXPECT_EQ(Text(406, 446, 1), "x");
  }
}

}  // namespace

// Point marks and the two curve pens: their different pixel rules, the
// row clamps at the edges and the pens' independence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_graphxy.h"

namespace {

using graphxy::linearAxis;
using graphxy::logAxis;
using graphxy_testing::kBackdrop;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class PlotTest : public graphxy_testing::GraphTest {
 protected:
  // World coordinates are screen coordinates: x = X, y = Y, with the
  // area's bottom edge at row 420.
  void Identity() {
    graphxy::SetScreenArea(220, 600, 90, 420);
    W().xKind = linearAxis;
    W().yKind = linearAxis;
    W().xScale = 1.0;
    W().xOffset = 0.0;
    W().yScale = -1.0;
    W().yOffset = 0.0;
  }
  int CountNot(int x0, int y0, int x1, int y1, int colour) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Px(x, y) != colour;
    return n;
  }
};

TEST_F(PlotTest, PixelMarkTruncatesItsPosition) {
  Identity();
  graphxy::PlotMark(4, 2, 250.9, 100.99);
  EXPECT_EQ(Px(250, 100), 2);
  EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), 1);
}

TEST_F(PlotTest, LineOperationsRoundTheSamePositionUp) {
  Identity();
  graphxy::MoveTo1(250.9, 100.4);
  graphxy::LineTo1(4, 250.9, 100.4);
  EXPECT_EQ(Px(251, 100), 4);
  EXPECT_EQ(Px(250, 100), kBackdrop);
}

TEST_F(PlotTest, PixelMarkRowAndColumnRules) {
  Identity();
  struct Case {
    double x, y;
    int column, row, colour;
  } cases[] = {
      {0.0, 200.0, 220, 200, 2},      // column exactly 0: the left edge
      {40000.0, 200.0, 220, 200, 2},  // beyond 32767: the left edge
      {0.5, 200.0, 0, 200, 2},        // just right of 0: truncated
      {300.0, 421.0, 300, 462, 2},    // below the area: 1.1 x bottom
      {300.0, 3.9, 300, 5, 3},        // near the top: row 5, next colour
      {300.0, -50.0, 300, 5, 3},      // above the screen likewise
      {300.0, 4.0, 300, 4, 2},        // 4.0 is kept
      {300.0, 420.0, 300, 420, 2},    // on the bottom edge
      // Infinite values are clamped by the same rules.
      {kInf, 200.0, 220, 200, 2},  // beyond 32767
      {300.0, kInf, 300, 462, 2},  // below the area
      {300.0, -kInf, 300, 5, 3},   // above the screen
  };
  for (const Case& c : cases) {
    tm.machine.frame.fill(kBackdrop);
    graphxy::PlotMark(4, 2, c.x, c.y);
    EXPECT_EQ(Px(c.column, c.row), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), 1) << c.x << "," << c.y;
  }
}

TEST_F(PlotTest, BelowTheDefaultAreaTheRowIs385) {
  W().xKind = linearAxis;
  W().yKind = linearAxis;
  W().xScale = 1.0;
  W().yScale = -1.0;
  W().xOffset = 0.0;
  W().yOffset = 0.0;
  graphxy::PlotMark(4, 6, 100.0, 351.0);
  EXPECT_EQ(Px(100, 385), 6);
}

TEST_F(PlotTest, MarkShapes) {
  Identity();
  graphxy::PlotMark(0, 3, 100.0, 100.0);
  EXPECT_EQ(Px(103, 100), 3);
  EXPECT_EQ(Px(104, 100), 3);
  EXPECT_EQ(Px(100, 96), 3);
  EXPECT_EQ(Px(100, 100), kBackdrop);
  EXPECT_EQ(Px(102, 100), kBackdrop);

  graphxy::PlotMark(1, 3, 200.0, 100.0);  // diagonals of a 5 x 5 square
  for (int d = -2; d <= 2; ++d) {
    EXPECT_EQ(Px(200 + d, 100 + d), 3);
    EXPECT_EQ(Px(200 + d, 100 - d), 3);
  }
  EXPECT_EQ(CountNot(197, 97, 203, 103, kBackdrop), 9);

  graphxy::PlotMark(2, 3, 300.0, 100.0);  // square outline, half-size 3
  EXPECT_EQ(CountNot(297, 97, 303, 103, kBackdrop), 24);
  EXPECT_EQ(CountNot(298, 98, 302, 102, kBackdrop), 0);
  EXPECT_EQ(Px(297, 97), 3);
  EXPECT_EQ(Px(303, 103), 3);

  graphxy::PlotMark(3, 3, 400.0, 100.0);  // triangle, apex up
  EXPECT_EQ(Px(400, 97), 3);
  for (int x = 397; x <= 403; ++x) EXPECT_EQ(Px(x, 103), 3) << x;
  EXPECT_EQ(Px(397, 97), kBackdrop);
  EXPECT_EQ(Px(403, 97), kBackdrop);

  const int before = CountNot(0, 0, 639, 479, kBackdrop);
  graphxy::PlotMark(5, 3, 500.0, 100.0);
  graphxy::PlotMark(200, 3, 500.0, 100.0);
  EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), before);
}

TEST_F(PlotTest, MarkLeftOfTheScreenDrawsNothingAndTheProgramGoesOn) {
  Identity();
  EXPECT_NO_THROW(graphxy::PlotMark(4, 2, -0.5, 100.0));
  EXPECT_NO_THROW(graphxy::PlotMark(0, 2, -100.0, 100.0));
  graphxy::PlotMark(4, 2, 10.0, 10.0);  // and later marks are drawn
  EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), 1);
  EXPECT_EQ(Px(10, 10), 2);
}

TEST_F(PlotTest, MarksAndLinesThatMapNowhereAreSkipped) {
  Identity();
  graphxy::PlotMark(4, 2, kNaN, 100.0);
  graphxy::PlotMark(0, 2, 100.0, kNaN);
  graphxy::PlotMark(4, 2, -kInf, 100.0);  // left of the screen
  for (double bad : {kNaN, kInf, -kInf}) {
    graphxy::MoveTo1(100.0, 100.0);
    graphxy::LineTo1(2, bad, 200.0);
    graphxy::LineTo1(2, 100.0, 100.0);  // from the unmappable point
    graphxy::MoveTo2(bad, 100.0);
    graphxy::LineTo2(2, 100.0, 100.0);
  }
  // log10 of a value that is not positive maps nowhere either.
  W().xKind = logAxis;
  graphxy::PlotMark(4, 2, 0.0, 100.0);
  graphxy::PlotMark(4, 2, -5.0, 100.0);
  graphxy::MoveTo1(-1.0, 100.0);
  graphxy::LineTo1(2, 10.0, 100.0);
  EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), 0);
}

TEST_F(PlotTest, HugeCoordinatesStayDefined) {
  Identity();
  graphxy::MoveTo1(100.0, 100.0);
  graphxy::LineTo1(5, 1.0e300, 100.0);
  for (int x = 100; x <= 639; ++x) EXPECT_EQ(Px(x, 100), 5) << x;
  graphxy::PlotMark(4, 5, 1.0e300, 1.0e300);  // left edge, below the area
  EXPECT_EQ(Px(220, 462), 5);
}

TEST_F(PlotTest, LineRowsAreClampedAndColumnsKept) {
  Identity();
  struct Case {
    double y;  // both ends at this world y
    int row;
  } cases[] = {
      {-1.6, 5},     // rounds to row -1: moved to row 5
      {-1.2, 0},     // rounds (toward zero) to row 0: kept
      {50.0, 50},    // between 0 and the top edge: kept, outside the area
      {420.4, 420},  // the bottom edge
      {420.5, 462},  // one row more: 1.1 x bottom
      {1000.0, 462},
  };
  for (const Case& c : cases) {
    tm.machine.frame.fill(kBackdrop);
    graphxy::MoveTo1(300.0, c.y);
    graphxy::LineTo1(4, 310.0, c.y);
    for (int x = 300; x <= 310; ++x) EXPECT_EQ(Px(x, c.row), 4) << c.y << " at " << x;
    EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), 11) << c.y;
  }
  // Columns are handed over as they are: a line into the left margin.
  tm.machine.frame.fill(kBackdrop);
  graphxy::MoveTo1(100.0, 200.0);
  graphxy::LineTo1(4, 10.0, 200.0);
  EXPECT_EQ(Px(10, 200), 4);
  EXPECT_EQ(Px(9, 200), kBackdrop);
}

TEST_F(PlotTest, ThePensAreIndependent) {
  Identity();
  graphxy::MoveTo1(100.0, 100.0);
  graphxy::MoveTo2(300.0, 300.0);
  graphxy::LineTo2(4, 310.0, 300.0);
  EXPECT_EQ(graphxy::state.pen1.x, 100.0);
  EXPECT_EQ(graphxy::state.pen1.y, 100.0);
  graphxy::LineTo1(2, 110.0, 100.0);
  EXPECT_EQ(graphxy::state.pen2.x, 310.0);
  EXPECT_EQ(graphxy::state.pen2.y, 300.0);
  for (int x = 100; x <= 110; ++x) EXPECT_EQ(Px(x, 100), 2);
  for (int x = 300; x <= 310; ++x) EXPECT_EQ(Px(x, 300), 4);
  // Each pen goes on from its own point, unrounded.
  graphxy::LineTo1(2, 110.0, 120.4);
  graphxy::LineTo2(4, 310.0, 320.6);
  EXPECT_EQ(graphxy::state.pen1.y, 120.4);
  EXPECT_EQ(Px(110, 120), 2);
  EXPECT_EQ(Px(310, 321), 4);
}

TEST_F(PlotTest, FirstLineAfterStartUpDrawsFromWorldOrigin) {
  graphxy::SetScreenArea(220, 600, 90, 420);
  graphxy::SetWorldRange(-10.0, 10.0, 5.0, -10.0, 10.0, 5.0);
  graphxy::DrawAxes(false, true, false, linearAxis, linearAxis);
  tm.machine.frame.fill(kBackdrop);
  graphxy::LineTo1(14, 10.0, 0.0);  // world (0, 0) is screen (410, 255)
  EXPECT_EQ(Px(410, 255), 14);
  EXPECT_EQ(Px(600, 255), 14);
  EXPECT_EQ(Px(409, 255), kBackdrop);
}

TEST_F(PlotTest, LogarithmicAxesMapLogarithms) {
  graphxy::SetScreenArea(220, 600, 90, 420);
  graphxy::SetWorldRange(1.0, 1000.0, 1.0, 1.0, 1000.0, 1.0);
  graphxy::DrawAxes(false, true, false, logAxis, logAxis);
  tm.machine.frame.fill(kBackdrop);
  graphxy::PlotMark(4, 2, 10.0, 10.0);  // one decade in: 220 + 126.67, 420 - 110
  EXPECT_EQ(Px(346, 310), 2);
  graphxy::MoveTo2(10.0, 100.0);
  graphxy::LineTo2(3, 100.0, 100.0);
  EXPECT_EQ(Px(347, 200), 3);
  EXPECT_EQ(Px(473, 200), 3);
}

TEST_F(PlotTest, NoMappingForAnAxisWithoutAKind) {
  Identity();
  W().yKind = graphxy::AxisKind{9};
  graphxy::PlotMark(4, 2, 100.0, 100.0);
  graphxy::LineTo1(2, 100.0, 100.0);
  EXPECT_EQ(CountNot(0, 0, 639, 479, kBackdrop), 0);
  EXPECT_EQ(graphxy::state.pen1.x, 100.0);
}

}  // namespace

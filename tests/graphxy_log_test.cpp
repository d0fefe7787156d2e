// Logarithmic axes on the application's graph area (columns 220 to 600,
// rows 90 to 420): the tick pattern per decade, label texts and positions,
// the edge rules, and short decades.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "test_graphxy.h"

namespace {

using graphxy::AxisKind;
using graphxy::logAxis;
using graphxy_testing::kBackdrop;
using graphxy_testing::kNoAxis;

class LogTest : public graphxy_testing::GraphTest {
 protected:
  void Draw(double xMin, double xMax, double yMin, double yMax, AxisKind xKind, AxisKind yKind,
            bool left = true, bool grid = true) {
    graphxy::SetScreenArea(220, 600, 90, 420);
    graphxy::SetWorldRange(xMin, xMax, 0.0, yMin, yMax, 0.0);
    graphxy::SetAxisCaptions("f[Hz]", "Vc[V]");
    graphxy::DrawAxes(false, left, grid, xKind, yKind);
  }
  // Grid lines crossing row 300 strictly inside the area.
  int InnerVerticals() const {
    int n = 0;
    for (int x = 222; x <= 597; ++x) n += Px(x, 300) == 7;
    return n;
  }
};

TEST_F(LogTest, ThreeDecadesGetFourTicksEach) {
  Draw(1.0, 1000.0, 1.0, 10.0, logAxis, kNoAxis);
  // Column trunc(220 + 380 / 3 x log10 v) - 4 L, row 426; ".0" is dropped.
  ExpectLabels({{216, 426, "1"},
                {254, 426, "2"},
                {292, 426, "4"},
                {314, 426, "6"},
                {338, 426, "10"},
                {376, 426, "20"},
                {414, 426, "40"},
                {437, 426, "60"},
                {461, 426, "100"},
                {499, 426, "200"},
                {537, 426, "40"},  // "400", its last cell under "600"
                {559, 426, "600"},
                {583, 426, "1000"}});  // 1000 <= 1.001 x 1000
  EXPECT_EQ(InnerVerticals(), 11);
  // The caption is centred under the area as on a linear axis.
  ExpectLabels({{390, 446, "f[Hz]"}});
}

TEST_F(LogTest, OneDecadeGetsFiveTicks) {
  Draw(1.0, 10.0, 1.0, 10.0, logAxis, kNoAxis);
  ExpectLabels({{216, 426, "1"},
                {274, 426, "1.5"},
                {397, 426, "3"},
                {481, 426, "5"},
                {537, 426, "7"},
                {592, 426, "10"}});  // log10 10 is 1: column 600
}

TEST_F(LogTest, XTicksLeftOfTheAreaAreSkippedAndSmallValuesShownInThousandths) {
  Draw(0.005, 5.0, 1.0, 10.0, logAxis, kNoAxis);
  // 0.001, 0.002 and 0.004 lie left of the area.
  EXPECT_TRUE(Clean(0, 421, 213, 442));
  ExpectLabels({{214, 426, "6.0"},   // "6.0m", its "m" under "10.0m"
                {238, 426, "10.0"},  // likewise
                {276, 426, "20.0"},
                {314, 426, "40"},
                {336, 426, "60.0"},  // "60.0m", under "0.1"
                {372, 426, "0.1"},
                {410, 426, "0.2"},
                {449, 426, "0."},  // "0.4", under "0.6"
                {471, 426, "0.6"},
                {507, 426, "1"},
                {545, 426, "2"},
                {583, 426, "4"}});
}

TEST_F(LogTest, YValueOnTheBottomEdgeGetsNoTick) {
  Draw(1.0, 10.0, 1.0, 100.0, kNoAxis, logAxis);
  // Row trunc(420 - 165 x log10 v) - 7, real labels right-aligned 3 pixels left
  // of the area, ".0" kept.
  ExpectLabels({{193, 383, "1.5"},
                {193, 334, "3.0"},
                {193, 297, "5.0"},
                {193, 273, "7.0"},
                {185, 248, "10.0"},
                {185, 218, "15.0"},
                {185, 169, "30.0"},
                {185, 132, "50.0"},
                {185, 108, "70.0"}});
  // The caption (column trunc(220 - 38) - 4, row 90 - 23, its single-byte
  // cells 3 rows lower) covers the top of the label 100.0.
  ExpectLabels({{178, 70, "Vc[V]"}});
  ExpectLowerRows(177, 83, "100.0", 3);
  EXPECT_TRUE(Clean(0, 400, 218, 479));  // nothing at 1
  EXPECT_EQ(Px(400, 420), 7);            // the frame
  EXPECT_EQ(Px(400, 421), kBackdrop);
}

// The double 0.001 lies a little above 10^-3: with 64-bit intermediates
// log10 of it is a little above -3, yScale and yOffset come out 110 and 90,
// and 0.001 maps just above the bottom edge, so it gets a tick and a label.
TEST_F(LogTest, YMilliLabelsBelowOneHundredth) {
  Draw(1.0, 10.0, 0.001, 1.0, kNoAxis, logAxis);
  EXPECT_EQ(W().yScale, 110.0);
  EXPECT_EQ(W().yOffset, 90.0);
  ExpectLabels({{185, 412, "1.0m"},
                {185, 379, "2.0m"},
                {185, 336, "5.0m"},
                {185, 302, "0.01"},
                {185, 269, "0.02"},
                {185, 226, "0.05"},
                {193, 193, "0.1"},
                {193, 159, "0.2"},
                {193, 116, "0.5"}});
  ExpectLowerRows(193, 83, "1.0", 3);
  EXPECT_EQ(Px(400, 419), 7);  // the grid line of 0.001
  EXPECT_TRUE(Clean(0, 428, 218, 479));
}

TEST_F(LogTest, YLabelsOnTheRightEdge) {
  Draw(1.0, 10.0, 0.001, 1.0, kNoAxis, logAxis, false);
  ExpectLabels({{602, 302, "0.01"}, {602, 379, "2.0m"}, {590, 70, "Vc[V]"}});
  EXPECT_TRUE(Clean(0, 0, 218, 479));
  tm.machine.frame.fill(kBackdrop);
  Draw(1.0, 10.0, 1.0, 10000.0, kNoAxis, logAxis, false);  // 6 pixels further out
  // The last cell of "100.0" lies beyond the screen's right border.
  ExpectLabels({{608, 330, "10.0"}, {608, 248, "100."}});
}

TEST_F(LogTest, TickMarksInsteadOfGridLines) {
  Draw(1.0, 1000.0, 1.0, 1000.0, logAxis, logAxis, true, false);
  // x tick at 10 (column 346): rows 415 to 420, two pixels wide.
  for (int y = 414; y <= 420; ++y) {
    EXPECT_EQ(Px(346, y), 7) << y;
    EXPECT_EQ(Px(345, y), 7) << y;
  }
  EXPECT_EQ(Px(346, 413), kBackdrop);
  // y tick at 10 (row 310): columns 220 to 225.
  for (int x = 219; x <= 225; ++x) EXPECT_EQ(Px(x, 310), 7) << x;
  EXPECT_EQ(Px(226, 310), kBackdrop);
  EXPECT_EQ(InnerVerticals(), 0);
}

TEST_F(LogTest, LargeValuesAreShownWhole) {
  Draw(1.0e6, 1.0e9, 1.0, 10.0, logAxis, kNoAxis);
  ExpectLabels({{192, 426, "1000"}});        // "1000000", its tail under "2000000"
  ExpectLabels({{560, 426, "1000000000"}});  // at column 600
}

// A decade shorter than 40 pixels gets the ticks 1 and 3 while it spans 34
// pixels or more, and only the powers of ten below that.
TEST_F(LogTest, ShortDecadesGetFewerTicks) {
  Draw(1.0, 1.0e9, 1.0, 10.0, logAxis, kNoAxis);  // 42 pixels a decade
  EXPECT_EQ(InnerVerticals(), 17);
  tm.machine.frame.fill(kBackdrop);
  Draw(1.0, 1.0e10, 1.0, 10.0, logAxis, kNoAxis);  // 38 pixels: 1, 3
  EXPECT_EQ(InnerVerticals(), 19);
  EXPECT_EQ(Px(258, 300), 7);  // 10: 220 + 38 x log10(10), 258
  EXPECT_EQ(Px(238, 300), 7);  // 3: 220 + 38 x 0.477
  ExpectLabels({{216, 426, "1"}, {234, 426, "3"}});
  tm.machine.frame.fill(kBackdrop);
  Draw(1.0, 1.0e12, 1.0, 10.0, logAxis, kNoAxis);  // 31 pixels: powers of ten
  EXPECT_EQ(InnerVerticals(), 11);
  EXPECT_EQ(Px(251, 300), 7);
  EXPECT_EQ(Px(234, 300), kBackdrop);
  tm.machine.frame.fill(kBackdrop);
  Draw(1.0, 10.0, 1.0e-20, 1.0e20, kNoAxis, logAxis);  // 8.25 rows a decade
  int horizontals = 0;
  for (int y = 92; y <= 418; ++y) horizontals += Px(400, y) == 7;
  EXPECT_EQ(horizontals, 39);
}

// Rounding toward zero holds the decade factor at the largest REAL once it
// overflows: the walk ends there.
TEST_F(LogTest, WalkEndsAtTheLargestReal) {
  const double max = std::numeric_limits<double>::max();
  Draw(1.0, max, 1.0, max, logAxis, logAxis);
  // The last tick, 1e308, has a label too large for the fixed form.
  EXPECT_EQ(Text(579, 426, 5), "1E308");
}

}  // namespace

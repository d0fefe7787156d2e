// Linear axes on the application's graph area (columns 220 to 600, rows 90
// to 420): tick values, label texts and positions, zero lines, captions and
// the enlarged x step, read back from the framebuffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "test_graphxy.h"

namespace {

using graphxy::AxisKind;
using graphxy::linearAxis;
using graphxy_testing::kBackdrop;
using graphxy_testing::kNoAxis;

class LinearTest : public graphxy_testing::GraphTest {
 protected:
  void Draw(double xMin, double xMax, double xStep, double yMin, double yMax, double yStep,
            AxisKind xKind, AxisKind yKind, bool left = true, bool grid = true,
            std::string_view yCaption = "Vc[V]") {
    graphxy::SetScreenArea(220, 600, 90, 420);
    graphxy::SetWorldRange(xMin, xMax, xStep, yMin, yMax, yStep);
    graphxy::SetAxisCaptions("t[ms]", yCaption);
    graphxy::DrawAxes(false, left, grid, xKind, yKind);
  }
};

TEST_F(LinearTest, WholeXStepIsEnlargedAndLabelledWithIntegers) {
  Draw(0.0, 100.0, 10.0, 0.0, 1.0, 1.0, linearAxis, kNoAxis);
  EXPECT_DOUBLE_EQ(W().xStep.Double(), 10.01);
  // Tick k at k x 10.01, column 220 + 3.8 x 10.01 k; integer labels on row
  // 424, the zero label on row 426.
  ExpectLabels({{217, 426, "0"},
                {250, 424, "10"},
                {288, 424, "20"},
                {326, 424, "30"},
                {364, 424, "40"},
                {402, 424, "50"},
                {440, 424, "60"},
                {478, 424, "70"},
                {516, 424, "80"},
                {554, 424, "90"}});
  EXPECT_TRUE(Clean(570, 421, 639, 442));  // no tick, no label at 100.1
  // Grid lines at the truncated tick columns, across the area.
  for (int y = 91; y <= 418; ++y) EXPECT_EQ(Px(258, y), 7) << y;
  EXPECT_EQ(Px(257, 300), kBackdrop);
  EXPECT_EQ(Px(259, 300), kBackdrop);
  EXPECT_EQ(Px(600, 300), 7);  // the frame, not a tick
  EXPECT_EQ(Px(601, 300), kBackdrop);
  // The caption is centred under the area, 23 rows below its bottom.
  ExpectLabels({{390, 446, "t[ms]"}});
}

TEST_F(LinearTest, SecondDrawingTestsTheEnlargedStep) {
  Draw(0.0, 100.0, 10.0, 0.0, 1.0, 1.0, linearAxis, kNoAxis);
  tm.machine.frame.fill(kBackdrop);
  graphxy::DrawAxes(false, true, true, linearAxis, kNoAxis);
  EXPECT_DOUBLE_EQ(W().xStep.Double(), 10.01);
  // 10.01 no longer counts as whole: real labels, two rows lower. Each
  // label's last cell lies under the next one.
  ExpectLabels({{238, 426, "10.0"}, {276, 426, "20.0"}, {542, 426, "90.09"}});
}

TEST_F(LinearTest, FractionalXStepEndsExactlyOnTheMaximum) {
  Draw(0.0, 100.0, 0.5, 0.0, 1.0, 1.0, linearAxis, kNoAxis);
  EXPECT_EQ(W().xStep, 0.5);
  // The scale 380 / 100 rounds (toward zero) to just below 3.8, so 100 maps
  // to 599.99999999999994: column 599.
  ExpectLabels({{579, 426, "100.0"}});
}

TEST_F(LinearTest, NegativeXRunDrawsTheZeroLine) {
  Draw(-50.0, 50.0, 10.0, 0.0, 1.0, 1.0, linearAxis, kNoAxis);
  ExpectLabels({{245, 424, "-40"},
                {283, 424, "-30"},
                {321, 424, "-20"},
                {359, 424, "-10"},
                {406, 426, "0"},
                {440, 424, "10"},
                {478, 424, "20"},
                {516, 424, "30"},
                {554, 424, "40"}});
  EXPECT_TRUE(Clean(221, 421, 240, 442));  // nothing at -50.05
  // The thick vertical zero line. World 0 maps to 409.99999999999994 (the
  // scale is just below 3.8), so it covers columns 408 and 409.
  for (int y = 89; y <= 420; ++y) {
    EXPECT_EQ(Px(408, y), 7) << y;
    EXPECT_EQ(Px(409, y), 7) << y;
  }
  EXPECT_EQ(Px(407, 300), kBackdrop);
  EXPECT_EQ(Px(410, 300), kBackdrop);
}

TEST_F(LinearTest, TicksCountFromTheMinimum) {
  Draw(2.5, 12.5, 2.0, 0.0, 1.0, 1.0, linearAxis, kNoAxis);
  // Ticks at 2.5, 4.502, 6.504, ...; labels are the truncated values.
  ExpectLabels(
      {{216, 424, "2"}, {292, 424, "4"}, {368, 424, "6"}, {444, 424, "8"}, {516, 424, "10"}});
  EXPECT_EQ(Px(296, 300), 7);
  EXPECT_EQ(Px(297, 300), kBackdrop);
}

TEST_F(LinearTest, TickMarksInsteadOfGridLines) {
  Draw(0.0, 100.0, 10.0, 0.0, 100.0, 50.0, linearAxis, linearAxis, true, false);
  // x tick at column 258: two pixels wide, rows 415 to 420.
  for (int y = 414; y <= 420; ++y) {
    EXPECT_EQ(Px(258, y), 7) << y;
    EXPECT_EQ(Px(257, y), 7) << y;
  }
  EXPECT_EQ(Px(258, 413), kBackdrop);
  // y tick at 50 (row 255): columns 220 to 225 on the left.
  for (int x = 219; x <= 225; ++x) {
    EXPECT_EQ(Px(x, 255), 7) << x;
    EXPECT_EQ(Px(x, 254), 7) << x;
  }
  EXPECT_EQ(Px(226, 255), kBackdrop);
}

TEST_F(LinearTest, ApplicationYAxis) {
  Draw(0.0, 1.0, 1.0, -10.2, 10.2, 2.0, kNoAxis, linearAxis);
  // Rows trunc(255 - 330 / 20.4 x y) - 7, integer labels right-aligned 4 pixels
  // left of the area.
  ExpectLabels({{192, 409, "-10"},
                {200, 377, "-8"},
                {200, 345, "-6"},
                {200, 312, "-4"},
                {200, 280, "-2"},
                {208, 248, "0"},
                {208, 215, "2"},
                {208, 183, "4"},
                {208, 150, "6"},
                {208, 118, "8"}});
  // The caption comes last: its single-byte cells (rows 72 to 87) cover
  // the top two rows of the label 10.
  ExpectLabels({{200, 72, "Vc[V]"}});
  ExpectLowerRows(200, 86, "10", 2);
  // The thick zero line at row 255.
  for (int x = 219; x <= 600; ++x) {
    EXPECT_EQ(Px(x, 254), 7) << x;
    EXPECT_EQ(Px(x, 255), 7) << x;
  }
  EXPECT_EQ(Px(400, 253), kBackdrop);
  EXPECT_EQ(Px(400, 256), kBackdrop);
  EXPECT_EQ(Px(400, 222), 7);  // grid line at 2
}

TEST_F(LinearTest, YTicksAtTheRangeEndsAreNotDrawn) {
  Draw(0.0, 1.0, 1.0, -10.0, 10.0, 2.0, kNoAxis, linearAxis);
  ExpectLabels({{208, 116, "8"}, {200, 380, "-8"}, {208, 248, "0"}});
  EXPECT_TRUE(Clean(180, 88, 218, 100));   // no 10 at row 83
  EXPECT_TRUE(Clean(180, 413, 218, 428));  // no -10 at row 413
}

TEST_F(LinearTest, YTicksCountFromZeroAndSkipValuesBelowTheMinimum) {
  Draw(0.0, 1.0, 1.0, 5.0, 25.0, 10.0, kNoAxis, linearAxis);
  ExpectLabels({{200, 330, "10"}, {200, 165, "20"}});
  // No zero line, no zero label, no other label.
  EXPECT_TRUE(Clean(0, 100, 218, 164));
  EXPECT_TRUE(Clean(0, 181, 218, 329));
  EXPECT_TRUE(Clean(0, 346, 218, 479));
  EXPECT_TRUE(Clean(221, 91, 598, 171));
  EXPECT_TRUE(Clean(221, 173, 598, 336));
}

TEST_F(LinearTest, RightEdgeLabelsMoveOutForFourDigitRanges) {
  Draw(0.0, 1.0, 1.0, 0.0, 2000.0, 500.0, kNoAxis, linearAxis, false);
  // 2 + 6 pixels right of the edge; the caption above the right edge.
  // Integer labels are the truncation of value x 1.001: 1500 shows 1501.
  ExpectLabels({{608, 330, "500"}, {608, 248, "1000"}, {608, 165, "1501"}, {590, 72, "Vc[V]"}});
  // The extra zero label, 5 pixels left of the run's own "0".
  ExpectLabels({{603, 413, "0"}});
  EXPECT_TRUE(Clean(0, 0, 218, 479));
}

TEST_F(LinearTest, RightEdgeLabelsForSmallRanges) {
  Draw(0.0, 1.0, 1.0, 0.0, 20.0, 5.0, kNoAxis, linearAxis, false);
  ExpectLabels({{602, 248, "10"}, {602, 330, "5"}});
}

TEST_F(LinearTest, RealYLabelsKeepAThreePixelGap) {
  Draw(0.0, 1.0, 1.0, 0.0, 2.0, 0.5, kNoAxis, linearAxis);
  // Rows trunc(420 - 165 y) - 7.
  ExpectLabels({{193, 330, "0.5"}, {193, 248, "1.0"}, {193, 165, "1.5"}});
  // The run's "0" at 209 lies under the extra zero label at 208.
  ExpectLabels({{208, 413, "0"}});
}

TEST_F(LinearTest, RangesBelowZeroStillRunFromZero) {
  Draw(-100.0, -50.0, 10.0, -20.0, -10.0, 5.0, linearAxis, linearAxis, true, true, "");
  // x: 0 maps to column 980; its grid and zero lines are bent onto the
  // screen's right border. -50.05 is the first tick inside the area.
  for (int y = 91; y <= 418; ++y) EXPECT_EQ(Px(639, y), 7) << y;
  ExpectLabels({{587, 424, "-50"}, {511, 424, "-60"}, {283, 424, "-90"}});
  // y: the row of 0 lies above the screen: the zero line is bent onto row
  // 0; -5 is drawn above the area, its label off the screen.
  for (int x = 220; x <= 600; ++x) EXPECT_EQ(Px(x, 0), 7) << x;
  ExpectLabels({{192, 83, "-10"}, {192, 248, "-15"}});
  EXPECT_TRUE(Clean(180, 413, 218, 420));  // -20 is not drawn
}

// Steps that cannot walk the range draw no ticks; the drawers end, and the
// caption, the y zero line and the y zero label stay.
TEST_F(LinearTest, UnusableStepsDrawNoTicks) {
  const double steps[] = {0.0, -10.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1.0e-300};
  for (double step : steps) {
    tm.machine.frame.fill(kBackdrop);
    Draw(-50.0, 50.0, step, -10.2, 10.2, step, linearAxis, linearAxis);
    EXPECT_TRUE(Clean(0, 421, 639, 442)) << step;   // no x labels
    EXPECT_TRUE(Clean(221, 91, 598, 253)) << step;  // no grid
    EXPECT_TRUE(Clean(221, 256, 598, 418)) << step;
    EXPECT_TRUE(Clean(0, 91, 207, 479)) << step;  // no y labels
    ExpectLabels({{390, 446, "t[ms]"}, {200, 72, "Vc[V]"}, {208, 248, "0"}});
    EXPECT_EQ(Px(400, 255), 7);  // the thin zero line of y
    EXPECT_EQ(Px(400, 254), kBackdrop);
  }
}

TEST_F(LinearTest, StepTooSmallToMoveTheValueDrawsNoTicks) {
  // 1000 is below half the spacing of doubles near 1e20.
  Draw(1.0e20, 1.0e20 + 65536.0 * 16, 1000.0, 0.0, 1.0, 1.0, linearAxis, kNoAxis);
  EXPECT_TRUE(Clean(0, 421, 639, 442));
  EXPECT_TRUE(Clean(221, 91, 598, 418));
}

TEST_F(LinearTest, NegativeLabelAndCaptionPositionsAreCutAtTheScreenEdge) {
  graphxy::SetScreenArea(10, 300, 15, 200);
  graphxy::SetWorldRange(0.0, 1.0, 1.0, -10.0, 10.0, 5.0);
  graphxy::SetAxisCaptions("t", "Vc[V]");
  graphxy::DrawAxes(false, true, true, kNoAxis, linearAxis);
  // "-5" at column 10 - 16 - 4 = -10, row trunc(107.5 + 46.25) - 7 = 146: only
  // the right part of its last cell (columns -2 to 5) is on the screen.
  const std::uint8_t* five = platform::BiosFont8x16() + '5' * 16;
  for (int r = 0; r < 16; ++r)
    for (int k = 2; k < 8; ++k)
      EXPECT_EQ(Px(k - 2, 146 + r), (five[r] >> (7 - k)) & 1 ? 7 : 0) << k << "," << r;
  // The caption's cells start at column -10, row -3: its "c" (column -2)
  // shows its columns 2 to 7 from its fourth row on.
  const std::uint8_t* c = platform::BiosFont8x16() + 'c' * 16;
  for (int r = 3; r < 16; ++r)
    for (int k = 2; k < 8; ++k)
      EXPECT_EQ(Px(k - 2, r - 3), (c[r] >> (7 - k)) & 1 ? 7 : 0) << k << "," << r;
  EXPECT_TRUE(Clean(320, 0, 639, 479));  // nothing wrapped round
}

}  // namespace

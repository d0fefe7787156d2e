// The program as a whole, run in-process on a headless machine with
// scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/curvelog.h"
#include "app/tarvel.h"
#include "app/tarveld.h"
#include "escp/escp.h"
#include "graphxy/graphxy.h"
#include "platform/raster.h"
#include "test_keys.h"
#include "test_machine.h"
#include "textscreen/winat.h"

using testing_support::Keys;
using testing_support::Sjis;
using testing_support::TestMachine;

namespace {

// Runs the program until Quit or until the script is used up.
bool RunProgram(TestMachine& tm) {
  tarvel::InitModules();
  try {
    tarvel::MainProgram();
    return true;  // Quit
  } catch (const frontend::EndOfRun&) {
    return false;
  }
  (void)tm;
}

using tarveld::Item;
using tarveld::kScreenLayout;

const std::string kDraw = Keys("{draw}<Enter>");

// The text row of a form item, of the n-th switch-off report (from 1) and
// of the n-th line of the Guide (from 0).
int RowOf(Item item) { return tarveld::ScreenRow(item); }
int ReportRow(int n) { return kScreenLayout.reportRow + (n - 1) % kScreenLayout.reportRows; }
int GuideRow(int n) { return kScreenLayout.guideRow + n; }
// A form item's entry in winat's table.
winat::FormItem& FormItemOf(Item item) { return winat::state.formItems[tarveld::Index(item)]; }

std::string Utf8Row(const TestMachine& tm, int row) {
  std::string grid = platform::TextGridUtf8(tm.machine);
  std::size_t start = 0;
  for (int r = 0; r < row; ++r) start = grid.find('\n', start) + 1;
  return grid.substr(start, grid.find('\n', start) - start);
}

// A time and the count doubles on either side of it.
void AddTimesAround(std::vector<double>& times, double time, int count) {
  times.push_back(time);
  double below = time, above = time;
  for (int n = 0; n < count; ++n) {
    below = std::nextafter(below, 0.0);
    above = std::nextafter(above, HUGE_VAL);
    times.push_back(below);
    times.push_back(above);
  }
}

int CountColour(const TestMachine& tm, int colour, int x0 = 0, int y0 = 0, int x1 = 639,
                int y1 = 479) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += tm.Pixel(x, y) == colour;
  return n;
}

}  // namespace

TEST(AppStart, ParametersAfterStartAreTheDefaults) {
  TestMachine tm;
  EXPECT_FALSE(RunProgram(tm));
  const auto& p = tarveld::params;
  EXPECT_DOUBLE_EQ(p.period.Double(), 2.0 / 1000);
  EXPECT_DOUBLE_EQ(p.conductionAngle.Double(), 180.0);
  EXPECT_EQ(p.calcStart, 0.0);
  EXPECT_DOUBLE_EQ(p.calcEnd.Double(), 13.0 / 1000);
  EXPECT_DOUBLE_EQ(p.timeScale.Double(), 2.0 / 1000);
  EXPECT_EQ(p.hardCopyMargin, 5);
  EXPECT_EQ(p.memo[0], '\0');
}

TEST(AppStart, TitleIsThirtyBytesAndHeadLineShowsDateAndTime) {
  TestMachine tm;
  RunProgram(tm);
  EXPECT_EQ(platform::TextLength(tarvel::state.titleText), 30u);
  EXPECT_EQ(Utf8Row(tm, 0), "C-R 回路に正弦波のかけら印加  '93-05-12 10:20");
}

TEST(AppStart, FormShowsTheTwelveRows) {
  TestMachine tm;
  RunProgram(tm);
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::memo)), "*memo");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::period)), " 周期[ms]          2.00");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::angle)), " 導通角[deg]        180");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::draw)), " Draw          図を描く");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::hardCopy)), " HardCopy");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::quit)), " Quit              終了");
}

TEST(AppStart, WithoutGraphicsModeTheProgramStopsAtOnce) {
  TestMachine tm;
  tm.machine.graphicsActive = false;
  tm.machine.graphicsAvailable = false;
  tarvel::InitModules();
  EXPECT_THROW(tarvel::MainProgram(), platform::ProgramStop);
  EXPECT_EQ(CountColour(tm, 0), 640 * 480);
  EXPECT_EQ(platform::TextGridUtf8(tm.machine), std::string(30, '\n'));
}

TEST(AppQuit, QuitEndsTheProgram) {
  TestMachine tm(Keys("{quit}<Enter>"));
  EXPECT_TRUE(RunProgram(tm));
}

TEST(AppDraw, DefaultsGiveTheDocumentedRun) {
  TestMachine tm(kDraw);
  RunProgram(tm);
  EXPECT_EQ(tarvel::state.stepCount, 20000u);
  EXPECT_NEAR(tarvel::state.timeStep.Double(), 0.65e-6, 1e-15);
  // The information line after the period's value (the form redrawn after
  // the Draw restores the value's last column).
  const std::string info = Utf8Row(tm, kScreenLayout.infoRow);
  EXPECT_EQ(info.substr(info.find("τ") - 1), " τ=CR= 2.0[ms]  f=500.0[Hz]  fc=79.6[Hz]  f/fc=6.28");
  EXPECT_EQ(Utf8Row(tm, ReportRow(1)), " 1 Vc=2.494[V] 1.513[V]");
  EXPECT_EQ(Utf8Row(tm, ReportRow(6)), " 6 Vc=3.935[V] 2.388[V]");
  EXPECT_EQ(Utf8Row(tm, ReportRow(7)), "");
  // Curves in their colours inside the graph area.
  for (int colour : {2, 3, 4, 6, 14}) {
    EXPECT_GT(CountColour(tm, colour, 220, 90, 600, 420), 100) << "colour " << colour;
  }
}

TEST(AppDraw, FirstDcDotIsAtTheFirstStep) {
  TestMachine tm;
  tarvel::InitModules();
  platform::SetGraphicsMode(platform::kModeGraphics);
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  // t = 0.00065 ms, Vc = 0.0064989 V maps to column 220 and row 255 - ~0.1.
  const auto& w = graphxy::state.window;
  const platform::Real px = w.xOffset + w.xScale * 0.00065;
  const platform::Real py = w.yOffset - w.yScale * 0.0064989;
  EXPECT_EQ(static_cast<int>(px.Double()), 220);
  EXPECT_EQ(static_cast<int>(py.Double()), 254);
}

struct BadParameters {
  const char* name;
  Item item;
  double value;
  const char* messageStart;
};

class AppDrawLimits : public testing::TestWithParam<BadParameters> {};

TEST_P(AppDrawLimits, DrawsNothingAndNamesTheParameter) {
  const BadParameters& c = GetParam();
  TestMachine tm;
  tarvel::InitModules();
  platform::SetGraphicsMode(platform::kModeGraphics);
  FormItemOf(c.item).realValue = c.value;
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  EXPECT_EQ(CountColour(tm, 0, 0, 64, 639, 479), 640 * (480 - 64)) << "something was drawn";
  const std::string row = tm.Row(kScreenLayout.infoRow);
  const std::string message = "  " + Sjis(c.messageStart);
  EXPECT_EQ(row.substr(kScreenLayout.infoColumn, message.size()), message);
  // A later Draw with sound parameters works as usual.
  tarveld::BuildFieldTable(false);
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  EXPECT_GT(CountColour(tm, 2, 220, 90, 600, 420), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppDrawLimits,
    testing::Values(BadParameters{"PeriodZero", Item::period, 0.0, "周期[ms]"},
                    BadParameters{"CalcEndZero", Item::end, 0.0, "計算時間終了[ms]"},
                    BadParameters{"StartAfterEnd", Item::start, 20.0, "計算時間開始[ms]"},
                    BadParameters{"TooManyPeriods", Item::period, 0.0001, "計算時間終了 は 周期"},
                    BadParameters{"TimeScaleZero", Item::tick, 0.0, "時間軸目盛[ms] は 0"},
                    BadParameters{"TooManyTicks", Item::tick, 0.001, "時間軸目盛[ms] は 計算時間"}),
    [](const testing::TestParamInfo<BadParameters>& info) { return info.param.name; });

TEST(AppDraw, StartEqualToEndDrawsFrameAndReportsOnly) {
  TestMachine tm;
  tarvel::InitModules();
  platform::SetGraphicsMode(platform::kModeGraphics);
  FormItemOf(Item::start).realValue = 13.0;  // calcStart = calcEnd
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  for (int colour : {2, 3, 4, 6, 14}) {
    EXPECT_EQ(CountColour(tm, colour), 0) << "colour " << colour;
  }
  EXPECT_GT(CountColour(tm, 7, 218, 88, 601, 421), 1000);  // frame and y grid
  EXPECT_EQ(Utf8Row(tm, ReportRow(1)), " 1 Vc=2.494[V] 1.513[V]");
}

namespace {

const std::string kToHardCopy = Keys("{hardcopy}<Enter>");

}  // namespace

TEST(AppHardCopy, PrintsTheScreenAsTwentyOneBands) {
  TestMachine tm(Keys("{draw}<Enter>{hardcopy}<Enter>"));
  RunProgram(tm);
  ASSERT_EQ(tm.host.printJobs.size(), 1u);
  const std::string& job = tm.host.printJobs[0];
  const std::string setUp = "\x1B@\x1B\x33\x18";
  ASSERT_EQ(job.substr(0, setUp.size()), setUp);
  const std::string bandHead = std::string(5, ' ') + "\x1B*\x27\x81\x02";
  const std::size_t bandSize = bandHead.size() + 641 * 3 + 1;
  ASSERT_EQ(job.size(), setUp.size() + 21 * bandSize);
  for (int b = 0; b < 21; ++b) {
    const std::size_t at = setUp.size() + b * bandSize;
    EXPECT_EQ(job.substr(at, bandHead.size()), bandHead) << "band " << b;
    EXPECT_EQ(job[at + bandSize - 1], '\n') << "band " << b;
  }
  // The rows of reports 6 to 8 were blanked before printing, not those above.
  for (int row = kScreenLayout.blankRow; row < kScreenLayout.blankRow + kScreenLayout.blankRows;
       ++row)
    EXPECT_EQ(tm.RowTrimmed(row), "") << row;
  EXPECT_EQ(kScreenLayout.blankRow, ReportRow(6));
  EXPECT_EQ(Utf8Row(tm, ReportRow(5)), " 5 Vc=3.918[V] 2.377[V]");

  // Decoded, the printout is exactly the screen's non-black pixels, 5
  // blanks (90 dots) to the right.
  const escp::Rendering r = escp::Render(job);
  EXPECT_TRUE(r.problems.empty());
  int mismatches = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      mismatches += r.page.Black(x + 90, y) != (tm.Pixel(x, y) != 0);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(AppHardCopy, TheEKeyBetweenBandsStopsTheJob) {
  TestMachine tm(kToHardCopy + "<Wait 3>E");
  RunProgram(tm);
  ASSERT_EQ(tm.host.printJobs.size(), 1u);
  const std::size_t bands = (tm.host.printJobs[0].size() - 5) / (10 + 641 * 3 + 1);
  EXPECT_GE(bands, 1u);
  EXPECT_LT(bands, 21u);
}

TEST(AppInit, RestoresTheNumbersAndKeepsTheMemo) {
  // Type a memo, change the period to 5, then Init.
  TestMachine tm(Keys("{memo}<Enter>abc<Enter>{period}<Enter>5<Enter>{init}<Enter>"));
  RunProgram(tm);
  EXPECT_DOUBLE_EQ(tarveld::params.period.Double(), 2.0 / 1000);
  EXPECT_STREQ(tarveld::params.memo, "abc");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::memo)), " memo           abc");
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::period)), " 周期[ms]          2.00");
}

TEST(AppErase, ClearsGraphAndTextAndRedrawsTheForm) {
  TestMachine tm(Keys("{draw}<Enter>{erase}<Enter>"));
  RunProgram(tm);
  EXPECT_EQ(CountColour(tm, 2), 0);
  EXPECT_EQ(CountColour(tm, 0, 0, 16 * 15, 639, 479), 640 * (480 - 16 * 15));
  EXPECT_EQ(Utf8Row(tm, RowOf(Item::erase)), "*Erase         図を消す");
  EXPECT_EQ(Utf8Row(tm, ReportRow(1)), "");
}

TEST(AppGuide, WritesItsLinesFromItsRow) {
  TestMachine tm(Keys("{guide}<Enter>"));
  RunProgram(tm);
  EXPECT_EQ(Utf8Row(tm, GuideRow(0)), "C-R 回路に 切断正弦波 印加時の過渡現象をオイラー法で解く");
  EXPECT_EQ(Utf8Row(tm, GuideRow(3)), "  fc=1/(2πCR) である");
  EXPECT_EQ(Utf8Row(tm, GuideRow(kScreenLayout.guideLines - 1)),
            "  HardCopy Printer は ESC/P を使う");
  EXPECT_EQ(Utf8Row(tm, GuideRow(kScreenLayout.guideLines)), "");
}

TEST(AppDraw, SecondDrawDrawsOverTheFirst) {
  // Draw with defaults, then with a 4 ms period.
  TestMachine tm(Keys("{draw}<Enter>{period}<Enter>4<Enter>{draw}<Enter>"));
  RunProgram(tm);
  EXPECT_DOUBLE_EQ(tarveld::params.period.Double(), 4.0 / 1000);
  // Reports of the second run overwrite those of the first; the first run's
  // curves stay (the 500 Hz cut source peaks remain beside the new ones).
  EXPECT_NE(Utf8Row(tm, kScreenLayout.infoRow).find("f=250.0[Hz]"), std::string::npos);
  EXPECT_GT(CountColour(tm, 3, 220, 90, 600, 420), 1000);
}

// The information line under the toward-zero arithmetic of the system: a
// period of 1 ms makes 1 / period a hair above 1000 (kHz); with 64-bit
// intermediates the period 0.12566370614359173 ms gives f/fc just above 100
// (no decimals), the next periods up just below (two decimals).
TEST(AppDraw, InformationLineFollowsTheTruncatingArithmetic) {
  struct Case {
    double periodMs;
    const char* text;
  } const cases[] = {
      {2.0, "  f=500.0[Hz]  fc=79.6[Hz]  f/fc=6.28 "},
      {1.0, "  f=1.00[kHz]  fc=79.6[Hz]  f/fc=12.57 "},
      {1.001, "  f=999.0[Hz]  fc=79.6[Hz]  f/fc=12.55 "},
      {0.12566370614359173, "  f=7.96[kHz]  fc=79.6[Hz]  f/fc=100 "},
      {0.12566370614359176, "  f=7.96[kHz]  fc=79.6[Hz]  f/fc=100.00 "},
      {0.1, "  f=10.00[kHz]  fc=79.6[Hz]  f/fc=126 "},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    tarvel::InitModules();
    platform::SetGraphicsMode(platform::kModeGraphics);
    FormItemOf(Item::period).realValue = c.periodMs;
    tarveld::UpdateParameters();
    tarvel::DrawGraph();
    const std::string row = tm.Row(kScreenLayout.infoRow);
    const std::string expected = Sjis("  τ=CR= 2.0[ms]") + c.text;
    EXPECT_EQ(row.substr(kScreenLayout.infoColumn, expected.size()), expected) << c.periodMs;
  }
}

// Every period from 0.001 ms up (the form's limit is 1000 ms) keeps the
// line's own form: f with its decimals, fc, f/fc with or without decimals,
// ending by column 79, and the form's next row untouched. The sweep steps
// through each decade finely and takes the values where a number gains a
// digit.
TEST(AppDraw, InformationLineKeepsItsFormForEveryPeriodFromAMicrosecond) {
  std::vector<double> periods;
  for (double decade = 0.001; decade < 1000; decade *= 10) {
    for (int i = 100; i < 1000; i += 20) periods.push_back(decade * i / 100);
  }
  for (double p : {0.001, 0.0010000001, 0.00100001, 0.0100001, 0.12566370614359173,
                   0.12566370614359176, 0.99999, 1.0, 1.00001, 999.99, 1000.0}) {
    periods.push_back(p);
  }
  const std::regex form(Sjis("  τ=CR=") +
                        " 2\\.0\\[ms\\]  f=( *[0-9]+\\.[0-9]{2}\\[kHz\\]| *[0-9]+\\.[0-9]\\[Hz\\])"
                        "  fc=79\\.6\\[Hz\\]  f/fc= *([0-9]+|[0-9]+\\.[0-9]{2}) ");
  TestMachine tm;
  tarvel::InitModules();
  platform::SetGraphicsMode(platform::kModeGraphics);
  FormItemOf(Item::start).realValue = 0.0;
  std::size_t longest = 0;
  for (double p : periods) {
    // A short span, so that each Draw is quick and never refused.
    FormItemOf(Item::period).realValue = p;
    FormItemOf(Item::end).realValue = p;
    FormItemOf(Item::tick).realValue = p;
    tarveld::UpdateParameters();
    const int infoRow = kScreenLayout.infoRow, column = kScreenLayout.infoColumn;
    const std::string below = tm.Row(infoRow + 1);
    tarvel::DrawGraph();
    // Shift-JIS bytes, a column each; the line's last blank trimmed.
    const std::string row = tm.RowTrimmed(infoRow);
    ASSERT_GE(row.size(), static_cast<std::size_t>(column)) << p;
    const std::string line = row.substr(column) + " ";
    EXPECT_TRUE(std::regex_match(line, form)) << p << ": " << Utf8Row(tm, infoRow);
    const std::size_t columns = line.size();
    EXPECT_LE(column + columns, 80u) << p;
    longest = std::max(longest, columns);
    EXPECT_EQ(tm.Row(infoRow + 1), below) << p;
  }
  // The longest line is the microsecond's, 58 columns to the last one.
  EXPECT_EQ(longest, 58u);
}

// calcStart 0.5 ms, calcEnd 1 ms, a tick every 0.1 ms: with 64-bit
// intermediates xOffset = 220 - xScale x 0.5 lies just below -160 and the
// tick of 0.6 maps just below 296, so its grid line is drawn at column 295.
TEST(AppDraw, GridLineOfATickJustBelowAColumn) {
  TestMachine tm(
      Keys("{end}<Enter>1<Enter>{start}<Enter>0.5<Enter>{tick}<Enter>0.1<Enter>{draw}<Enter>"));
  RunProgram(tm);
  EXPECT_EQ(graphxy::state.window.xOffset, -159.99999999999997);
  int column295 = 0, column296 = 0;
  for (int y = 91; y < 420; ++y) {
    column295 += tm.Pixel(295, y) == 7;
    column296 += tm.Pixel(296, y) == 7;
  }
  EXPECT_GT(column295, 250);
  EXPECT_LT(column296, 20);
}

// A sine run forms a period's index only near the period's end: at the
// times just around every period's end and around the bound it keeps, the
// period's start is the one the quotient gives.
TEST(AppDraw, PeriodStartIsTheQuotientsAroundEveryPeriodEnd) {
  using platform::Extended;
  using platform::Real;
  for (const double periodMs : {0.0306, 0.0731, 0.37, 1.0 / 3, 5.0, 7.0, 1000.0}) {
    const Real period = Real(periodMs) / 1000;
    const Extended p = period;
    tarvel::PeriodIndex index;
    std::vector<int> ends;
    for (int k = 0; k < 40; ++k) ends.push_back(k);
    for (int k = 32760; k < 32770; ++k) ends.push_back(k);
    for (const int k : ends) {
      const double end = static_cast<double>(k + 1) * period.Double();
      std::vector<double> times = {(k + 0.5) * period.Double()};
      for (const double near : {end * (1 - 0x1p-30), end}) AddTimesAround(times, near, 4);
      std::sort(times.begin(), times.end());
      for (const double t : times) {
        const Extended expected = static_cast<std::int16_t>(TruncInt64(Extended(Real(t)) / p)) * p;
        ASSERT_EQ(index.StartOf(t, p).Bits(), expected.Bits())
            << "period " << periodMs << " ms, t " << t << " s";
      }
    }
  }
}

// Whether a time conducts (its difference from its period's start at most
// the conduction time) is the difference's answer at every time around
// every switch-off and period end, whatever the angle.
TEST(AppDraw, ConductionIsTheDifferencesAroundEverySwitchOff) {
  using platform::Extended;
  using platform::Real;
  for (const double periodMs : {0.0306, 0.0731, 1.0 / 3, 5.0, 1000.0}) {
    const Real period = Real(periodMs) / 1000;
    const Extended p = period;
    for (const double angle : {0.0, 1e-9, 30.0, 90.0, 359.9999, 360.0, 720.0}) {
      const Real tc = period * Extended(angle) / 360;
      tarvel::PeriodIndex index(tc);
      std::vector<double> times;
      for (const int k : {0, 1, 2, 3, 1000, 32766, 32767, 32768, 32769}) {
        const double start = k * period.Double();
        for (const double near : {start, start + tc.Double(), start + period.Double()}) {
          for (const double edge : {near * (1 - 0x1p-30), near, near * (1 + 0x1p-30)}) {
            AddTimesAround(times, edge, 3);
          }
        }
      }
      std::sort(times.begin(), times.end());
      for (const double t : times) {
        const Extended start = static_cast<std::int16_t>(TruncInt64(Extended(Real(t)) / p)) * p;
        const bool expected = Real(Extended(Real(t)) - start) <= tc;
        ASSERT_EQ(index.Conducts(t, p), expected)
            << "period " << periodMs << " ms, angle " << angle << ", t " << t << " s";
      }
    }
  }
}

// Warming the solvers up (the page does it while the program waits: a
// short Draw on a machine of its own) shows, records and changes nothing, with or without the exact
// curve, and a Draw after it is the Draw without it.
TEST(AppDraw, WarmingUpTheSolversLeavesNoTrace) {
  for (const bool exactCurve : {false, true}) {
    app::RunConfig config;
    config.exact = exactCurve;
    auto drawn = [&](bool warmUpFirst) {
      TestMachine tm;
      tarvel::InitModules(config);
      platform::SetGraphicsMode(platform::kModeGraphics);
      tarveld::UpdateParameters();
      if (warmUpFirst) tarvel::WarmUpSolvers();
      tarvel::DrawGraph();
      std::string curves;
      EXPECT_TRUE(curvelog::CurvesCsv(curves));
      const auto frame = tm.machine.frame;
      const std::string text = platform::TextGridUtf8(tm.machine);
      const tarveld::ParameterSet params = tarveld::params;
      tarvel::WarmUpSolvers();
      EXPECT_EQ(&platform::Current(), &tm.machine);
      EXPECT_EQ(tarveld::params.period.Double(), params.period.Double());
      EXPECT_EQ(tarveld::params.calcEnd.Double(), params.calcEnd.Double());
      EXPECT_EQ(tarveld::params.calcStart.Double(), params.calcStart.Double());
      std::string curvesAfter;
      EXPECT_TRUE(curvelog::CurvesCsv(curvesAfter));
      EXPECT_EQ(curvesAfter, curves);
      EXPECT_TRUE(tm.machine.frame == frame);
      EXPECT_EQ(platform::TextGridUtf8(tm.machine), text);
      return std::make_pair(frame, curves);
    };
    EXPECT_TRUE(drawn(true) == drawn(false)) << "exact curve " << exactCurve;
  }
}

// The DC run stops computing once a step gives the charge back unchanged;
// every vertex it records, before and after that step, is still the charge
// Euler's steps give, with and without the exact curve.
TEST(AppDraw, DcVerticesAreEulersChargesBeforeAndAfterTheChargeSettles) {
  using platform::Extended;
  using platform::Real;
  for (const bool exactCurve : {false, true}) {
    app::RunConfig config;
    config.exact = exactCurve;
    TestMachine tm;
    tarvel::InitModules(config);
    platform::SetGraphicsMode(platform::kModeGraphics);
    tarveld::UpdateParameters();
    tarveld::params.period = Real(0.0731) / 1000;
    tarveld::params.calcEnd = Real(200.0) / 1000;
    tarvel::DrawGraph();

    const std::uint32_t n = tarvel::state.stepCount;
    const Extended dt = tarvel::state.timeStep;
    std::vector<double> vc(n);
    std::uint32_t settledAt = n;
    Real q = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const Real dq = (Extended(10.0) - q * Extended(1000000.0)) / Extended(2000.0) * dt;
      const Real next = q + dq;
      if (next == q && settledAt == n) settledAt = i;
      q = next;
      vc[i] = Real(q / Extended(0.000001)).Double();
    }
    ASSERT_LT(settledAt, n / 2) << "the charge settles early in the run";

    const auto& rows = curvelog::state.rows;
    ASSERT_EQ(curvelog::state.filled[curvelog::dcCurve], rows.size());
    std::size_t afterSettling = 0;
    for (const curvelog::Row& row : rows) {
      ASSERT_LT(row.step, n);
      EXPECT_EQ(row.vc[curvelog::dcCurve], vc[row.step]) << "step " << row.step;
      afterSettling += row.step > settledAt;
    }
    EXPECT_GT(afterSettling, rows.size() / 2) << "exact curve " << exactCurve;
  }
}

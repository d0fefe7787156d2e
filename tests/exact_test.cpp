// The exact layer: its closed forms against the convolution integral of
// exact_oracle.h, its error figures against Euler steps taken here, and the screen
// with and without it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/exact.h"
#include "app/tarvel.h"
#include "app/tarveld.h"
#include "exact_oracle.h"
#include "graphxy/graphxy.h"
#include "platform/raster.h"
#include "test_machine.h"
#include "textscreen/winat.h"

using testing_support::Sjis;
using testing_support::TestMachine;

namespace {

using testing_support::kTau;

double Convolution(double periodS, double angle, double t) {
  return testing_support::SineOracle(periodS, angle, t);
}
double Dc(double t) { return testing_support::DcOracle(t); }

exact::Circuit CircuitOf(double periodMs, double angle) {
  exact::Circuit c;
  c.period = periodMs / 1000;
  c.angle = angle;
  return c;
}

TEST(ExactClosedForms, AgreeWithTheConvolutionIntegral) {
  struct Case {
    double periodMs, angle;
    double tMs[6];
  };
  const Case cases[] = {
      {2, 180, {0, 0.001, 1.0, 1.0005, 2.0, 12.99935}},  // the defaults; at and past switch-off
      {2, 90, {0.5, 0.50001, 3.7, 10.0, 25.5, 39.999}},
      {2, 30, {0.1666, 0.1667, 1.9, 2.1, 7.3, 11.0}},
      {5, 0, {0, 1, 2.5, 5, 9.9, 20}},                         // never conducts
      {2, 360, {0, 0.4, 1.0, 2.0, 6.3, 13}},                   // the full sine
      {0.1, 135, {0.0375, 0.07, 1.0, 50.02, 99.99, 100.075}},  // many periods, short ones
      {50, 200, {10, 27.8, 40, 99, 101, 150}},                 // periods long against CR
  };
  for (const Case& c : cases) {
    const exact::Circuit circuit = CircuitOf(c.periodMs, c.angle);
    for (double ms : c.tMs) {
      const double t = ms / 1000;
      SCOPED_TRACE("period " + std::to_string(c.periodMs) + " ms, angle " +
                   std::to_string(c.angle) + ", t " + std::to_string(ms) + " ms");
      EXPECT_NEAR(exact::CutVoltage(circuit, t), Convolution(c.periodMs / 1000, c.angle, t), 1e-10);
      EXPECT_NEAR(exact::SineVoltage(circuit, t), Convolution(c.periodMs / 1000, 360, t), 1e-10);
      EXPECT_NEAR(exact::DcVoltage(circuit, t), Dc(t), 1e-12);
    }
  }
  // Angles beyond a whole period conduct all the time.
  EXPECT_EQ(exact::CutVoltage(CircuitOf(2, 400), 0.0031),
            exact::CutVoltage(CircuitOf(2, 360), 0.0031));
}

// A Draw on a fresh machine with the form's values (ms and degrees).
struct Draw {
  double periodMs = 2, angle = 180, endMs = 13, startMs = 0;
};

void RunDraw(const Draw& d, const app::RunConfig& config) {
  tarvel::InitModules(config);
  platform::SetGraphicsMode(platform::kModeGraphics);
  auto& items = winat::state.formItems;
  items[1].realValue = d.periodMs;
  items[2].realValue = d.angle;
  items[3].realValue = d.endMs;
  items[4].realValue = d.startMs;
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
}

app::RunConfig Exact(app::Language language = app::Language::ja) {
  app::RunConfig config;
  config.exact = true;
  config.language = language;
  return config;
}

// The largest |Euler - exact| of each run, with Euler's steps taken here in
// plain double arithmetic and the exact values from the convolution.
struct Expected {
  double error[3] = {0, 0, 0}, at[3] = {0, 0, 0};
};

Expected EulerAgainstConvolution(const Draw& d, std::uint32_t n) {
  const double period = d.periodMs / 1000, end = d.endMs / 1000, start = d.startMs / 1000;
  const double dt = end / n, w = 2 * M_PI / period;
  Expected out;
  double q[3] = {0, 0, 0};
  for (std::uint32_t i = 0; i < n; ++i) {
    const double t = i * dt;
    const double inPeriod = t - std::trunc(t / period) * period;
    const double sine = 10 * std::sin(w * t);
    const double e[3] = {10, sine, inPeriod <= period * d.angle / 360 ? sine : 0};
    for (int c = 0; c < 3; ++c) {
      q[c] += (e[c] - q[c] * 1000000) / 2000 * dt;
      if (t < start) continue;
      const double at = (i + 1) * dt;
      const double truth = c == 0 ? Dc(at) : Convolution(period, c == 1 ? 360 : d.angle, at);
      const double error = std::fabs(q[c] / 0.000001 - truth);
      if (error > out.error[c]) {
        out.error[c] = error;
        out.at[c] = at;
      }
    }
  }
  return out;
}

TEST(ExactErrors, AreEulersOwnAtTheEndOfEachStep) {
  // A start between two steps: the first shown step is not a matter of rounding.
  const Draw draws[] = {{}, {5, 90, 20, 3.0004}};
  for (const Draw& d : draws) {
    TestMachine tm;
    RunDraw(d, Exact());
    const std::uint32_t n = tarvel::state.stepCount;
    ASSERT_EQ(n, 20000u);
    const Expected expected = EulerAgainstConvolution(d, n);
    const double dt = d.endMs / 1000 / n;
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE("period " + std::to_string(d.periodMs) + " ms, curve " + std::to_string(c));
      const exact::Worst& w = exact::state.worst[c];
      ASSERT_TRUE(w.any);
      EXPECT_NEAR(w.error, expected.error[c], 1e-9);
      EXPECT_NEAR(w.at, expected.at[c], 2.5 * dt);
    }
  }
}

TEST(ExactErrors, TheDcErrorShrinksWithTheStep) {
  // calcEnd 13, 26 and 52 ms keep 20000 steps: the step doubles each time.
  double error[3], at[3];
  const double ends[3] = {13, 26, 52};
  for (int k = 0; k < 3; ++k) {
    TestMachine tm;
    Draw d;
    d.endMs = ends[k];
    RunDraw(d, Exact());
    ASSERT_EQ(tarvel::state.stepCount, 20000u);
    error[k] = exact::state.worst[curvelog::dcCurve].error;
    at[k] = exact::state.worst[curvelog::dcCurve].at;
    // Near CR, where e^(-t/CR) t / CR^2 peaks.
    EXPECT_NEAR(at[k], kTau, 0.01 * kTau);
  }
  // 10 e^-1 dt / (2 CR) at the defaults.
  EXPECT_NEAR(error[0], 10 * std::exp(-1.0) * (0.013 / 20000) / (2 * kTau), 0.01e-3);
  EXPECT_NEAR(error[1] / error[0], 2.0, 0.05);
  EXPECT_NEAR(error[2] / error[1], 2.0, 0.05);
}

int CountColour(const TestMachine& tm, int colour) {
  int n = 0;
  for (const std::uint8_t c : tm.machine.frame) n += c == colour;
  return n;
}

TEST(ExactLayer, OffLeavesTheScreenAsWithout) {
  TestMachine plain;
  RunDraw({}, {});
  ASSERT_EQ(CountColour(plain, exact::kColour), 0);
  ASSERT_EQ(plain.RowTrimmed(exact::kReadoutRow), "");
  const auto without = plain.machine.frame;

  // Turned off by the key before the Draw: nothing of it.
  TestMachine toggled;
  tarvel::InitModules(Exact());
  EXPECT_FALSE(exact::Toggle());
  platform::SetGraphicsMode(platform::kModeGraphics);
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  EXPECT_TRUE(toggled.machine.frame == without);
  // On again: the next Draw has it.
  EXPECT_TRUE(exact::Toggle());
  tarvel::DrawGraph();
  EXPECT_GT(CountColour(toggled, exact::kColour), 1000);
  EXPECT_NE(toggled.RowTrimmed(exact::kReadoutRow), "");
}

TEST(ExactLayer, ADrawWithoutItClearsTheReadoutLeft) {
  TestMachine tm;
  RunDraw({}, Exact());
  ASSERT_NE(tm.RowTrimmed(exact::kReadoutRow), "");
  // Off, another period, Draw: the readout of the earlier figure goes.
  EXPECT_FALSE(exact::Toggle());
  winat::state.formItems[1].realValue = 5;
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  EXPECT_EQ(tm.RowTrimmed(exact::kReadoutRow), "");
  for (int x = 0; x < 640; ++x) {
    for (int y = 464; y < 480; ++y) ASSERT_EQ(tm.Pixel(x, y), 0) << x << "," << y;
  }
  // A refused Draw keeps the figure it leaves standing, and its readout.
  EXPECT_TRUE(exact::Toggle());
  tarvel::DrawGraph();
  const std::string readout = tm.RowTrimmed(exact::kReadoutRow);
  EXPECT_FALSE(exact::Toggle());
  winat::state.formItems[1].realValue = 0;
  tarveld::UpdateParameters();
  tarvel::DrawGraph();
  EXPECT_EQ(tm.RowTrimmed(exact::kReadoutRow), readout);
}

TEST(ExactLayer, DrawsTheExactCurvesOverTheGraph) {
  TestMachine tm;
  RunDraw({}, Exact());
  const auto& w = graphxy::state.window;
  // Along the DC curve, white within two pixels of the exact voltage at
  // most columns (the dashes leave gaps).
  int near = 0, columns = 0;
  for (int x = 222; x < 598; ++x) {
    const double tMs = (x - w.xOffset.Double()) / w.xScale.Double();
    const double y = w.yOffset.Double() - w.yScale.Double() * Dc(tMs / 1000);
    const int row = static_cast<int>(std::lround(y));
    bool white = false;
    for (int dy = -2; dy <= 2; ++dy) white = white || tm.Pixel(x, row + dy) == exact::kColour;
    near += white;
    ++columns;
  }
  EXPECT_GT(near, columns / 4);
  // Nothing outside the graph area but the readout's row.
  for (int y = 0; y < 464; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x >= 218 && x <= 602 && y >= 88 && y <= 422) continue;
      ASSERT_NE(tm.Pixel(x, y), exact::kColour) << x << "," << y;
    }
  }
}

TEST(ExactLayer, ReadoutInBothLanguages) {
  struct Case {
    app::Language language;
    Draw draw;
    const char* row;
  };
  const Case cases[] = {
      {app::Language::ja,
       {},
       "誤差最大 DC 0.598mV(2.00ms) 正弦波 1.742mV(1.39ms) 切断波 1.226mV(0.42ms)"},
      {app::Language::en,
       {},
       "max error DC 0.598mV(2.00ms) sine 1.742mV(1.39ms) cut 1.226mV(0.42ms)"},
      // Nothing shown: nothing compared.
      {app::Language::en, {2, 180, 13, 13}, "max error DC - sine - cut -"},
      // A source that never conducts charges nothing, exactly.
      {app::Language::en,
       {2, 0, 13, 0},
       "max error DC 0.598mV(2.00ms) sine 1.742mV(1.39ms) cut 0.000mV(0.00ms)"},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    RunDraw(c.draw, Exact(c.language));
    EXPECT_EQ(tm.RowTrimmed(exact::kReadoutRow), Sjis(c.row));
  }
}

TEST(ExactLayer, CsvColumnsOnlyWithTheLayer) {
  for (const bool on : {false, true}) {
    TestMachine tm;
    app::RunConfig config;
    config.exact = on;
    RunDraw({}, config);
    std::string csv;
    ASSERT_TRUE(curvelog::CurvesCsv(csv));
    const std::string header = csv.substr(0, csv.find('\n'));
    EXPECT_EQ(header.find(",dc_exact_V,sine_exact_V,cut_exact_V") != std::string::npos, on)
        << header;
  }
}

}  // namespace

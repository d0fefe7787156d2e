// Cost of one Draw: the three Euler runs with their plotting and reports.
//   draw_bench --benchmark_filter=Heaviest
// BareLoop is the yardstick: the same three runs, plotting and reports of
// the heaviest Draw as a plain C loop, with double variables, x87 long
// double expressions and glibc's double sin under the rounding mode toward
// zero, drawing and writing through the same raster and console services.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "app/tarvel.h"
#include "app/tarveld.h"
#include "frontend/headless_host.h"
#include "platform/arith.h"
#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/runtime.h"

namespace {

void RunDraw(benchmark::State& st, double periodMs, double calcEndMs) {
  const platform::MachineRounding rounding;
  frontend::HeadlessHost host({}, {2026, 12, 20, 12, 0, 0, 0});
  platform::Machine machine;
  platform::ResetMachine(machine, &host);
  platform::Install(&machine);
  tarvel::InitModules();
  platform::SetGraphicsMode(platform::kModeGraphics);
  tarveld::UpdateParameters();
  tarveld::params.period = platform::Real(periodMs) / 1000;
  tarveld::params.calcEnd = platform::Real(calcEndMs) / 1000;
  for (auto _ : st) {
    tarvel::DrawGraph();
  }
  st.counters["steps"] = tarvel::state.stepCount;
  st.counters["ns_per_step"] =
      benchmark::Counter(3.0 * tarvel::state.stepCount * st.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::Install(nullptr);
}

#if defined(__x86_64__)

// The mapping of the heaviest Draw's graph, columns 220 to 600 for 0 to
// 1000 ms and rows 420 to 90 for -10.2 to 10.2 V.
struct BareMapping {
  double xScale = 380.0 / 1000.0, xOffset = 220.0;
  double yScale = 330.0 / 20.4, yOffset = 255.0;
  int DotColumn(double x) const { return static_cast<int>(xOffset + xScale * x); }
  int DotRow(double y) const { return static_cast<int>(yOffset - yScale * y); }
  int Column(double x) const { return static_cast<int>(xScale * x + xOffset + 0.5L); }
  int Row(double y) const { return static_cast<int>(yOffset - yScale * y + 0.5L); }
};

// The report of the cut run at a switch-off and at the period end after it,
// one printf each, through the same console.
void BareReport(const char* format, int count, double vc) {
  char text[48];
  if (count > 0) {
    std::snprintf(text, sizeof text, format, 16 + (count - 1) % 14, count, vc);
  } else {
    std::snprintf(text, sizeof text, format, vc);
  }
  platform::WriteText(std::span<const char>(text, std::strlen(text)));
}

// The REAL variables are doubles, as the program stores them; the
// expressions are evaluated in long double and rounded toward zero on
// every store.
void BareRuns(const BareMapping& map, bool reports) {
  const double period = 0.0306e-3, calcEnd = 1.0, calcStart = 0.0;
  std::uint32_t n = 20000;
  double dt = calcEnd / n;
  while (period / 50 < dt) {
    n = static_cast<std::uint32_t>(n * 1.2L);
    dt = calcEnd / n;
  }
  const double omega = 6.283185307179586 / period;
  double q = 0.0;
  for (std::uint32_t i = 0; i < n; ++i) {
    q = q + (10.0L - q * 1000000.0L) / 2000.0L * dt;
    const double vc = q / 0.000001L, t = i * static_cast<long double>(dt);
    if (t > calcStart) platform::PlotPixel(map.DotColumn(t * 1000.0L), map.DotRow(vc), 2);
  }
  const std::uint32_t plotEvery = static_cast<std::uint32_t>(n / calcEnd * calcEnd / 1000);
  for (const double angle : {360.0, 180.0}) {
    const bool isCut = angle != 360.0 && reports;
    const double tc = period * angle / 360.0L;
    q = 0.0;
    double tp = 0.0;
    bool switched = false;
    int switchCount = 0;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const double t = i * static_cast<long double>(dt);
      const double tau = t - static_cast<std::int16_t>(t / static_cast<long double>(period)) *
                                 static_cast<long double>(period);
      double e;
      if (tau <= tc) {
        e = 10.0L * std::sin(static_cast<double>(omega * static_cast<long double>(t)));
      } else {
        if (!switched && isCut) {
          BareReport("\x1b[%d;1f%2d Vc=%5.3f[V] ", ++switchCount, q / 0.000001L);
        }
        e = 0.0;
        switched = true;
      }
      tp = tp + static_cast<long double>(dt);
      if (tp > period) {
        tp = 0.0;
        switched = false;
        if (isCut) BareReport("%5.3f[V]", 0, q / 0.000001L);
      }
      q = q + (e - q * 1000000.0L) / 2000.0L * dt;
      const double vc = q / 0.000001L;
      if (t >= calcStart) {
        if (i == 0) {
          c1 = c2 = map.Column(t * 1000.0L);
          r1 = map.Row(e);
          r2 = map.Row(vc);
        }
        if (i % plotEvery == 0) {
          const int c = map.Column(t * 1000.0L), re = map.Row(e), rv = map.Row(vc);
          platform::DrawLine(c1, r1, c, re, 4);
          platform::DrawLine(c2, r2, c, rv, 6);
          c1 = c2 = c;
          r1 = re;
          r2 = rv;
        }
      }
    }
  }
}

void BareLoop(benchmark::State& st) {
  frontend::HeadlessHost host({}, {2026, 12, 20, 12, 0, 0, 0});
  platform::Machine machine;
  platform::ResetMachine(machine, &host);
  platform::Install(&machine);
  platform::SetGraphicsMode(platform::kModeGraphics);
  const int saved = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  const BareMapping map;
  for (auto _ : st) BareRuns(map, st.range(0) != 0);
  std::fesetround(saved);
  platform::Install(nullptr);
}
// Arg 1 writes the cut run's reports as the Draw does; arg 0 leaves them out.
BENCHMARK(BareLoop)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

void Defaults(benchmark::State& st) { RunDraw(st, 2.0, 13.0); }
void Heaviest(benchmark::State& st) { RunDraw(st, 0.0306, 1000.0); }

}  // namespace

BENCHMARK(Defaults)->Unit(benchmark::kMillisecond);
BENCHMARK(Heaviest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

// Cost of one Draw: the three Euler runs with their plotting and reports.
//   draw_bench --benchmark_filter=Heaviest
// BareLoop is the yardstick: the same three runs and plotting of the
// heaviest Draw as a plain C loop, with x87 long double expressions and
// glibc's double sin, drawing through the same raster services.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "app/tarvel.h"
#include "app/tarveld.h"
#include "frontend/headless_host.h"
#include "platform/arith.h"
#include "platform/machine.h"
#include "platform/raster.h"

namespace {

void RunDraw(benchmark::State& st, double periodMs, double calcEndMs) {
  platform::InitArithmetic();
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
  st.counters["ns_per_step"] = benchmark::Counter(
      3.0 * tarvel::state.stepCount * st.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  platform::Install(nullptr);
}

#if defined(__x86_64__)

// The mapping of the heaviest Draw's graph, columns 220 to 600 for 0 to
// 1000 ms and rows 420 to 90 for -10.2 to 10.2 V, rounded to pixels.
struct BareMapping {
  long double xScale = 380.0L / 1000.0L, xOffset = 220.0L;
  long double yScale = 330.0L / 20.4L, yOffset = 255.0L;
  int Column(long double x) const { return static_cast<int>(xScale * x + xOffset + 0.5L); }
  int Row(long double y) const { return static_cast<int>(yOffset - yScale * y + 0.5L); }
};

void BareRuns(const BareMapping& map) {
  const long double period = 0.0306e-3L, calcEnd = 1.0L, calcStart = 0.0L;
  std::uint32_t n = 20000;
  long double dt = calcEnd / n;
  while (period / 50 < dt) {
    n = static_cast<std::uint32_t>(n * 1.2L);
    dt = calcEnd / n;
  }
  const long double omega = 6.283185307179586L / period;
  long double q = 0.0L;
  for (std::uint32_t i = 0; i < n; ++i) {
    q = q + (10.0L - q * 1000000.0L) / 2000.0L * dt;
    const long double vc = q / 0.000001L, t = i * dt;
    if (t > calcStart) platform::PlotPixel(map.Column(t * 1000), map.Row(vc), 2);
  }
  const std::uint32_t plotEvery = static_cast<std::uint32_t>(n / calcEnd * calcEnd / 1000);
  for (const long double angle : {360.0L, 180.0L}) {
    q = 0.0L;
    long double tp = 0.0L, vc = 0.0L;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const long double t = i * dt, tc = period * angle / 360;
      const long double tau = t - static_cast<std::int16_t>(t / period) * period;
      const long double e =
          tau <= tc ? 10.0L * std::sin(static_cast<double>(omega * t)) : 0.0L;
      tp = tp + dt;
      if (tp > period) tp = 0.0L;
      q = q + (e - q * 1000000.0L) / 2000.0L * dt;
      vc = q / 0.000001L;
      if (i == 0) {
        c1 = c2 = map.Column(t * 1000);
        r1 = map.Row(e);
        r2 = map.Row(vc);
      }
      if (i % plotEvery == 0) {
        const int c = map.Column(t * 1000), re = map.Row(e), rv = map.Row(vc);
        platform::DrawLine(c1, r1, c, re, 4);
        platform::DrawLine(c2, r2, c, rv, 6);
        c1 = c2 = c;
        r1 = re;
        r2 = rv;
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
  for (auto _ : st) BareRuns(map);
  std::fesetround(saved);
  platform::Install(nullptr);
}
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

void Defaults(benchmark::State& st) { RunDraw(st, 2.0, 13.0); }
void Heaviest(benchmark::State& st) { RunDraw(st, 0.0306, 1000.0); }

}  // namespace

BENCHMARK(Defaults)->Unit(benchmark::kMillisecond);
BENCHMARK(Heaviest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

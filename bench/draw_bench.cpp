// Cost of one Draw: the three Euler runs with their plotting and reports.
//   draw_bench --benchmark_filter=Heaviest
#include <benchmark/benchmark.h>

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

void Defaults(benchmark::State& st) { RunDraw(st, 2.0, 13.0); }
void Heaviest(benchmark::State& st) { RunDraw(st, 0.0306, 1000.0); }

}  // namespace

BENCHMARK(Defaults)->Unit(benchmark::kMillisecond);
BENCHMARK(Heaviest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

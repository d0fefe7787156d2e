// The graph package's hot paths: one Draw plots up to about two million
// pixel marks and a few thousand curve segments.
#include <benchmark/benchmark.h>

#include "drawing/mygrapha.h"
#include "frontend/headless_host.h"
#include "graphxy/graphxy.h"
#include "platform/arith.h"
#include "platform/machine.h"

namespace {

// Each benchmark builds its own Graph before its timing loop, so the set-up stays out of the
// figures. The machine is reset and installed before the modules are initialised and draw; the
// destructor uninstalls it while it still exists.
struct Graph {
  Graph() : host({}, {1993, 5, 12, 10, 20, 0, 0}) {
    platform::ResetMachine(machine, &host);
    platform::Install(&machine);
    machine.graphicsActive = true;
    graphxy::Init();
    mygrapha::Init();
    graphxy::SetScreenArea(220, 600, 90, 420);
    graphxy::SetWorldRange(0.0, 13.0, 2.0, -10.2, 10.2, 2.0);
    graphxy::SetAxisCaptions("t[ms]", "Vc[V]");
    graphxy::DrawAxes(false, true, true, graphxy::linearAxis, graphxy::linearAxis);
  }
  ~Graph() { platform::Install(nullptr); }
  platform::MachineRounding rounding;  // first: the set-up computes as the machine
  frontend::HeadlessHost host;
  platform::Machine machine;
};

void BM_PlotMarkPixel(benchmark::State& state) {
  Graph g;
  double t = 0.0;
  for (auto _ : state) {
    // y falls from 10 to -3 as t sweeps 0 to 13, so the marks stay inside the world range of -10.2
    // to 10.2.
    graphxy::PlotMark(4, 2, t, 10.0 - t);
    t += 1.0e-5;
    if (t > 13.0) t = 0.0;
  }
}
BENCHMARK(BM_PlotMarkPixel);

void BM_LineTo(benchmark::State& state) {
  Graph g;
  double t = 0.0;
  graphxy::MoveTo1(0.0, 0.0);
  for (auto _ : state) {
    t += 0.0065;
    if (t > 13.0) {
      t = 0.0;
      // Without this move the next segment would run from the right end back across the graph.
      graphxy::MoveTo1(0.0, 0.0);
    }
    graphxy::LineTo1(4, t, t > 6.5 ? -8.0 : 8.0);
  }
}
BENCHMARK(BM_LineTo);

void BM_DrawAxes(benchmark::State& state) {
  Graph g;
  for (auto _ : state) {
    // Setting the range is timed together with drawing the axes.
    graphxy::SetWorldRange(0.0, 13.0, 2.0, -10.2, 10.2, 2.0);
    graphxy::DrawAxes(false, true, true, graphxy::linearAxis, graphxy::linearAxis);
  }
}
BENCHMARK(BM_DrawAxes);

}  // namespace

BENCHMARK_MAIN();

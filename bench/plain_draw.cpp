// The heaviest Draw (period 0.0306 ms, computation end 1000 ms) with a
// host that does nothing: the program's own work, natively and compiled to
// WebAssembly for Node (the page's build makes plain_draw.js).
//   plain_draw [runs, default 5] [--exact]
// Prints each Draw's milliseconds and "draw-ms MIN MEDIAN". With --exact the
// Draws have the exact layer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/tarvel.h"
#include "app/tarveld.h"
#include "platform/arith.h"
#include "platform/machine.h"
#include "platform/raster.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  app::RunConfig config;
  config.exact = argc > 2 && std::strcmp(argv[2], "--exact") == 0;
  const platform::MachineRounding rounding;
  platform::Machine machine;
  platform::ResetMachine(machine, nullptr);  // the machine's host that does nothing
  platform::Install(&machine);
  tarvel::InitModules(config);
  platform::SetGraphicsMode(platform::kModeGraphics);
  tarveld::UpdateParameters();
  tarveld::params.period = platform::Real(0.0306) / 1000;
  tarveld::params.calcEnd = platform::Real(1000.0) / 1000;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    tarvel::DrawGraph();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    std::printf("draw %d: %.1f ms\n", i + 1, ms.back());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("draw-ms %.1f %.1f\n", ms.front(), ms[ms.size() / 2]);
  platform::Install(nullptr);
  return 0;
}

// Running the main program on a machine for either front end, and the error line.
#include "frontend/run.h"

#include <iostream>

#include "app/curvelog.h"
#include "app/tarvel.h"
#include "platform/arith.h"
#include "platform/raster.h"
#include "support/quoted.h"

namespace frontend {

std::string NoCurves() {
  if (!curvelog::Refusal().empty()) return "the last Draw was refused: " + curvelog::Refusal();
  return "no curves drawn yet (choose Draw first)";
}

ProgramOutcome RunMainProgram(platform::Machine& machine, const app::RunConfig& config) {
  ProgramOutcome outcome;
  platform::Install(&machine);
  // The program computes in the machine's rounding; its calls out to the
  // host run in the host's own again.
  const platform::MachineRounding rounding;
  try {
    tarvel::InitModules(config);
    tarvel::MainProgram();
  } catch (const EndOfRun&) {
    outcome.programEnded = false;
  } catch (const platform::ProgramStop& stop) {
    outcome.status = stop.status;
  }
  platform::SetGraphicsMode(platform::kModeStartup);
  platform::Install(nullptr);
  return outcome;
}

std::string ExactToggled(bool on) {
  return on ? "exact solution on: shown from the next Draw"
            : "exact solution off: not shown from the next Draw";
}

void ReportError(const std::string& message) {
  // A message may carry a file name, a key script's text or a value: their
  // control characters must not act on the terminal.
  std::cerr << "tarvel: " << quoted::Controls(message) << '\n';
}

}  // namespace frontend

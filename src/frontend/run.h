// What the front ends share: running the program on a machine and the error
// line on standard error.
#pragma once

#include <string>

#include "app/config.h"
#include "platform/machine.h"

namespace frontend {

// Thrown by a host whose input has run out (the headless script) to end the
// run where it stands; RunMainProgram catches it.
struct EndOfRun {};

struct ProgramOutcome {
  int status = 0;
  bool programEnded = true;  // FALSE when a headless script ran out first
};

// Installs the machine (already reset, with its host), initialises the
// modules for the run configuration and runs the main program until it returns, stops or the script
// runs out; then the start-up video mode is back and no machine is
// installed.
ProgramOutcome RunMainProgram(platform::Machine& machine, const app::RunConfig& config = {});

// Why there is no CSV of the curves: no Draw has drawn any yet, or the last
// one was refused (and why, as the screen said).
std::string NoCurves();

// What the exact layer's key says: on or off from the next Draw on.
std::string ExactToggled(bool on);

// "tarvel: message" on standard error.
void ReportError(const std::string& message);

}  // namespace frontend

// What both front ends share: running the program on a machine, the error
// line on standard error, and the names of the files they write.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/host.h"
#include "platform/machine.h"

namespace frontend {

struct ProgramOutcome {
  int status = 0;
  bool programEnded = true;  // FALSE when a headless script ran out first
};

// Installs the machine (already reset, with its host), initialises the
// modules and runs the main program until it returns, stops or the script
// runs out; then the start-up video mode is back and no machine is
// installed.
ProgramOutcome RunMainProgram(platform::Machine& machine);

// "tarvel: message" on standard error.
void ReportError(const std::string& message);

// "prefix-YYYYMMDD-HHMMSS", with "-2", "-3", ... added until no file of that
// name with any of the extensions exists: an earlier file is never
// overwritten.
std::string FreshDatedName(const std::string& prefix, const platform::DateTime& t,
                           std::initializer_list<const char*> extensions);

}  // namespace frontend

// The headless runner: the program without a window, its keys from a key
// script on a virtual clock, its outputs written when the run ends.
#pragma once

#include "frontend/cli.h"

namespace frontend {

// Runs the program without a window; returns the exit status.
int RunHeadless(const Options& options);

}  // namespace frontend

// The window front end (SDL2): the framebuffer at an integer scale, the
// keyboard as DOS key codes, the speaker as a real tone.
#pragma once

#include "frontend/cli.h"

namespace frontend {

// Runs the program in a window until it ends or the window is closed;
// returns the exit status (1 when no window can be opened).
int RunWindow(const Options& options);

}  // namespace frontend

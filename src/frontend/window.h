// The window front end (SDL2): the framebuffer in a resizable window (or
// full screen), the keyboard as DOS key codes, the speaker as a real tone,
// and the window's own keys: F12 screenshot, F9 curves as CSV, F11 and
// Alt+Enter full screen, with notices over the picture.
#pragma once

#include "frontend/cli.h"

namespace frontend {

// Runs the program in a window until it ends or the window is closed;
// returns the exit status (1 when no window can be opened).
int RunWindow(const Options& options);

}  // namespace frontend

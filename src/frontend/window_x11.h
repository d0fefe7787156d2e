// What the window needs of the X display beyond SDL: connections that come
// up late, and protocol errors about windows that are already gone.
#pragma once

namespace frontend {

// Makes an X error about a window that no longer exists (BadWindow)
// harmless; other errors go to the handler that was installed before. The
// X library's default handler ends the program on any error, and SDL's
// wake-up messages can reach a window in the moment it is destroyed.
// Called before SDL opens the display.
void IgnoreErrorsAboutGoneWindows();

}  // namespace frontend

// X11 error handling for the SDL window.
#include "frontend/window_x11.h"

#include <X11/Xlib.h>

namespace frontend {

namespace {

XErrorHandler previousHandler = nullptr;

int HandleXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreErrorsAboutGoneWindows() {
  const XErrorHandler before = XSetErrorHandler(HandleXError);
  if (before != HandleXError) previousHandler = before;
}

}  // namespace frontend

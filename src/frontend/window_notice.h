// The window's notices: a short line over the picture saying what was
// written where (or what failed), drawn on the window's own pixels, never
// into the framebuffer, so screenshots and the headless runner see nothing
// of it.
#pragma once

#include <SDL.h>

#include <string>

#include "frontend/picture_layout.h"

namespace frontend {

// The notice's background, a colour the 16 of the screen do not have.
constexpr std::uint8_t kNoticeBackground[3] = {0x18, 0x20, 0x48};

// Draws the UTF-8 message near the bottom of the picture, in the program's
// own font at the picture's whole scale (at least 1), its front cut off when
// it is too long; returns the rectangle drawn.
SDL_Rect DrawNotice(SDL_Surface* surface, const PictureLayout& picture, const std::string& utf8);

}  // namespace frontend

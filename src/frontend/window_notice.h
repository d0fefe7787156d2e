// The window's notices: a short line over the picture saying what was
// written where (or what failed), drawn on the window's own pixels, never
// into the framebuffer, so screenshots and the headless runner see nothing
// of it.
#pragma once

#include <SDL.h>

#include <string>

#include "frontend/lesson_help.h"
#include "frontend/picture_layout.h"

namespace frontend {

// The notice's background, a colour the 16 of the screen do not have.
constexpr std::uint8_t kNoticeBackground[3] = {0x18, 0x20, 0x48};

// Draws the UTF-8 message near the bottom of the picture, in the program's
// own font at the picture's whole scale (at least 1), its front cut off when
// it is too long; returns the rectangle drawn.
SDL_Rect DrawNotice(SDL_Surface* surface, const PictureLayout& picture, const std::string& utf8);

// Draws the lesson's help (F1) over the picture, on the notice's
// background, in the same font: each curve's sample in its screen colour
// and dashes beside its name and what it is, long lines wrapped; what does
// not fit a small picture is left out. Returns the rectangle drawn.
SDL_Rect DrawHelp(SDL_Surface* surface, const PictureLayout& picture, const LessonHelp& help);

// The graph cursor: a dashed white line over framebuffer column x from row
// top to row bottom, and its reading wrapped in a box at the picture's top.
// Each returns the rectangle drawn.
SDL_Rect DrawCursorLine(SDL_Surface* surface, const PictureLayout& picture, int x, int top,
                        int bottom);
SDL_Rect DrawReading(SDL_Surface* surface, const PictureLayout& picture, const std::string& utf8);

}  // namespace frontend

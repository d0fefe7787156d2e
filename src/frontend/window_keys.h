// The window's keyboard as DOS keys: the keys that give no text (arrows,
// editing keys, F1-F10, Enter, Esc, Backspace, Tab, Ctrl+letter) from key
// presses, everything printable from text input (layouts and input methods
// honoured) as its Shift-JIS bytes.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace frontend {

// The DOS key of a key press, for the keys that give no text.
std::optional<platform::Key> KeyOfPress(const SDL_Keysym& k);

// Typed text (a key, or what an input method committed) as Shift-JIS key
// bytes. A character that Shift-JIS cannot hold is dropped alone.
void TypeText(platform::Machine& m, std::string_view utf8);

}  // namespace frontend

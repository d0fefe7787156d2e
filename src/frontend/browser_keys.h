// The browser page's keys: a KeyboardEvent (its key value and modifiers) as
// the DOS key that the window gives for the same key. Typed and composed
// text comes as text (text_keys.h).
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace frontend {

// The DOS key of a key press, for the keys that give no text: arrows, Del,
// Ins, Home, End, PgUp, PgDn and F1-F10 as extended keys; Enter, Esc,
// Backspace, Tab; Ctrl+letter 01h-1Ah. Printable keys come as text instead.
// The keypad's second labels arrive with the same key values when Num Lock
// is off, so they need no table of their own.
std::optional<platform::Key> BrowserKeyOfPress(std::string_view key, bool ctrl, bool alt);

// As BrowserKeyOfPress, but only the keys the program reads: the arrows,
// Del, Enter, Esc, Backspace and the Ctrl letters of the form and its line
// inputs (D, E, H, J, M, S, X, Z). The page leaves every other key to the
// browser (F5, Ctrl+R, Ctrl+P, Ctrl+F, Ctrl+L, Ctrl+V, the zoom keys, Tab,
// F1-F10, Home, End, ...): the program would do nothing with them.
std::optional<platform::Key> ProgramKeyOfPress(std::string_view key, bool ctrl, bool alt);

}  // namespace frontend

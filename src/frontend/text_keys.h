// Typed text as DOS keys, for the front ends that get text from the
// keyboard (the window's text input, the page's input events).
#pragma once

#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace frontend {

// Typed text (a key, or what an input method committed) as Shift-JIS key
// bytes. A character that Shift-JIS cannot hold is dropped alone; control
// characters are not text.
std::vector<platform::Key> KeysOfText(std::string_view utf8);

}  // namespace frontend

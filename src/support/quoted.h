// Text from outside (a file name, a key script, a value) made safe to show
// in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace quoted {

// The text with its control characters (C0, DEL and the C1 range) and any
// byte that is not part of a UTF-8 character written out as \xHH (\u00HH
// for C1), so that no escape sequence reaches the terminal; the rest, a
// tab included, as it is.
std::string Controls(std::string_view text);

}  // namespace quoted

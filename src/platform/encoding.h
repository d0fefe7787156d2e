// Shift-JIS (CP932) <-> UTF-8 at the edges of the system, by the code page
// compiled into the program (platform/sjis_table.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> Utf8ToSjis(std::string_view utf8);
// Length of the UTF-8 character at the start of text; 0 when it is not a
// well-formed one (RFC 3629: no overlong form, surrogate or code point past
// U+10FFFF).
std::size_t Utf8CharLength(std::string_view text);
// Bytes that do not decode are shown as U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

}  // namespace platform

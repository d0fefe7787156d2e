// The byte classes of Shift-JIS (CP932), in one place for the console, the
// fonts, the line input and the form's editor.
#pragma once

#include <cstdint>

namespace platform {

// The first byte of a double-byte character.
constexpr bool IsLeadByte(std::uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A byte that can follow a lead byte.
constexpr bool IsTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A single-byte character that draws something: ASCII without the control
// bytes, and the half-width katakana.
constexpr bool IsShownSingleByte(std::uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || (b >= 0xA1 && b <= 0xDF);
}

}  // namespace platform

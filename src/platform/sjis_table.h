// The Shift-JIS (CP932) code page, generated at build time (tools/sjisgen).
// Codes are a byte, or lead << 8 | trail for a double-byte character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SjisPair {
  std::uint16_t sjis;
  std::uint32_t unicode;
};

// Every code the code page decodes, ordered by code.
extern const SjisPair kSjisToUnicode[];
extern const std::size_t kSjisToUnicodeCount;
// Every code point the code page encodes and its code, ordered by code point;
// kSjisNothing for one that it writes as no bytes at all.
constexpr std::uint16_t kSjisNothing = 0xFFFF;
extern const SjisPair kUnicodeToSjis[];
extern const std::size_t kUnicodeToSjisCount;

}  // namespace platform

#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SjisPair {
  std::uint16_t sjis;
  std::uint32_t unicode;
};

// The code page (tools/sjisgen), packed small, as the page downloads the
// program with it: a table's keys in order and its values, as two runs of
// LEB128 numbers, each key the step from the key before, each value the
// step from the value before (zigzag, as steps go either way).
// encoding.cpp unpacks them into SjisPair tables.
struct PackedSjisTable {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t count;
};
// Shift-JIS code -> code point.
extern const PackedSjisTable kSjisToUnicodePacked;
// Code point -> Shift-JIS code: kSjisToUnicode turned round (of the codes
// of one code point, the highest), with these changes (keys: code points),
// kNoWayBack where a code point has none.
extern const PackedSjisTable kUnicodeToSjisChangesPacked;
constexpr std::uint16_t kSjisNothing = 0xFFFF;  // written as nothing
constexpr std::uint32_t kNoWayBack = 0x10000;

}  // namespace platform

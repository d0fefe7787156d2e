#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SjisPair {
  std::uint16_t sjis;
  std::uint32_t unicode;
};

// The code page's two tables (tools/sjisgen), packed to a third of their
// size, as the page downloads the program with them: each table's keys in
// order (the Shift-JIS codes, or the code points) and its values, as two
// runs of LEB128 numbers, each key the step from the key before, each value
// the step from the value before (zigzag, as steps go either way).
// encoding.cpp unpacks them into SjisPair tables.
struct PackedSjisTable {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t count;
};
extern const PackedSjisTable kSjisToUnicodePacked;  // keys: Shift-JIS codes
constexpr std::uint16_t kSjisNothing = 0xFFFF;
extern const PackedSjisTable kUnicodeToSjisPacked;  // keys: code points

}  // namespace platform

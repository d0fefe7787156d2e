// Glyphs compiled into the program at build time from the Shinonome fonts.
#pragma once

#include <cstdint>

#include "platform/sjis_bytes.h"

namespace platform {

// 256 single-byte glyphs (JIS X 0201: ASCII and half-width katakana), 16
// bytes each, bit 7 leftmost; bytes without a glyph are blank.
extern const std::uint8_t kAnkFont[256 * 16];

// 16 x 16 glyph of a Shift-JIS double-byte code, 32 bytes; nullptr when the
// code is outside JIS X 0208 or has no glyph.
const std::uint8_t* KanjiGlyph(std::uint8_t first, std::uint8_t second);

}  // namespace platform

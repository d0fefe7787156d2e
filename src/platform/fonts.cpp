// Glyph lookup in the fonts compiled into the program.
#include "platform/fonts.h"

#include <cstddef>
#include <vector>

namespace platform {

// tools/fontgen: the glyphs the font has, in JIS order, the left halves of
// all (16 bytes each), then their right halves; which of the 94 x 94 it has.
extern const std::uint8_t kJisPlanes[];
extern const std::uint8_t kJisPresent[94 * 94];

namespace {

// Every glyph as the screen draws it, 16 rows of a left and a right byte,
// put together at first use.
const std::vector<std::uint8_t>& JisGlyphs() {
  static const std::vector<std::uint8_t> glyphs = [] {
    std::vector<std::uint8_t> out(94 * 94 * 32);
    std::size_t count = 0;
    for (std::size_t i = 0; i < 94 * 94; ++i) count += kJisPresent[i] ? 1 : 0;
    const std::uint8_t* left = kJisPlanes;
    const std::uint8_t* right = kJisPlanes + count * 16;
    for (std::size_t i = 0; i < 94 * 94; ++i) {
      if (!kJisPresent[i]) continue;
      for (int r = 0; r < 16; ++r) {
        out[i * 32 + 2 * r] = *left++;
        out[i * 32 + 2 * r + 1] = *right++;
      }
    }
    return out;
  }();
  return glyphs;
}

}  // namespace

const std::uint8_t* KanjiGlyph(std::uint8_t first, std::uint8_t second) {
  if (!IsLeadByte(first)) return nullptr;
  if (!IsTrailByte(second)) return nullptr;
  // Shift-JIS to JIS X 0208 row and cell (both 1..94).
  int row = (first <= 0x9F ? first - 0x81 : first - 0xC1) * 2 + 1;
  int cell;
  if (second >= 0x9F) {
    ++row;
    cell = second - 0x9F + 1;
  } else {
    cell = second - (second >= 0x80 ? 0x41 : 0x40) + 1;
  }
  if (row < 1 || row > 94 || cell < 1 || cell > 94) return nullptr;
  const int i = (row - 1) * 94 + (cell - 1);
  return kJisPresent[i] ? &JisGlyphs()[static_cast<std::size_t>(i) * 32] : nullptr;
}

}  // namespace platform

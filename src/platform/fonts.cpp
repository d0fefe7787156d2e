// Glyph lookup in the fonts compiled into the program.
#include "platform/fonts.h"

namespace platform {

extern const std::uint8_t kJisGlyphs[94 * 94 * 32];
extern const std::uint8_t kJisPresent[94 * 94];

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
  return kJisPresent[i] ? &kJisGlyphs[i * 32] : nullptr;
}

}  // namespace platform

// Graphic text drawn pixel by pixel from the display adapter's fonts.
#include <cstdint>
#include <cstring>

#include "graphxy/graphxy.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/text.h"

namespace graphxy {

namespace {

// One glyph row of `bits` pixels (the most significant bit leftmost) at
// screen row y; every pixel of the row is written.
void DrawGlyphRow(int x, int y, std::uint16_t row, int bits, int colour, bool doubleWidth) {
  // Pixel k counts from the left and takes bit bits - 1 - k, so a row of 80h in 8 bits sets only k
  // = 0, the leftmost pixel.
  for (int k = bits - 1; k >= 0; --k) {
    const bool set = (row >> (bits - 1 - k)) & 1u;
    const int c = set ? colour : 0;
    if (doubleWidth) {
      const int px = x + 2 * k;
      platform::PlotPixel(px, y, c);
      platform::PlotPixel(px - 1, y, c);
    } else {
      platform::PlotPixel(x + k, y, c);
    }
  }
}

void DrawGlyph(int x, int y, const std::uint8_t* rows, bool wide, int colour, bool doubleWidth,
               bool doubleHeight) {
  for (int r = 0; r < 16; ++r) {
    // A wide row is two bytes with the left half first: 80h, 01h become 8001h, the two outermost
    // of 16 pixels. A narrow row is a single byte.
    const std::uint16_t bits =
        wide ? static_cast<std::uint16_t>(rows[2 * r] << 8 | rows[2 * r + 1]) : rows[r];
    const int width = wide ? 16 : 8;
    if (doubleHeight) {
      // Each glyph row fills screen rows 2r and 2r + 1, so the 16 rows cover 32.
      DrawGlyphRow(x, y + 2 * r, bits, width, colour, doubleWidth);
      DrawGlyphRow(x, y + 2 * r + 1, bits, width, colour, doubleWidth);
    } else {
      DrawGlyphRow(x, y + r, bits, width, colour, doubleWidth);
    }
  }
}

constexpr char kKanjiError[] = " error Kanji code ";

}  // namespace

void DrawAnkText(int x, int y, platform::ConstText text, std::int16_t colour,
                 std::uint16_t widthScale, std::uint16_t heightScale) {
  if (text.empty() || text[0] == '\0') return;
  const std::uint8_t* font = platform::BiosFont8x16();
  // Without a font nothing is drawn, and no error is reported.
  if (font == nullptr) return;
  const bool doubleWidth = widthScale > 1;
  const bool doubleHeight = heightScale > 1;
  const std::size_t length = platform::TextLength(text);
  for (std::size_t i = 0; i < length; ++i) {
    // Where char is signed, a code of 80h or above would otherwise give a negative offset into the
    // font.
    const auto c = static_cast<std::uint8_t>(text[i]);
    // A glyph takes 16 bytes, one for each row, so 'A' (65) starts at byte 1040.
    DrawGlyph(x, y, font + c * 16, false, colour, doubleWidth, doubleHeight);
    x += doubleWidth ? 16 : 8;
  }
}

void DrawKanjiText(int x, int y, platform::ConstText text, std::int16_t colour,
                   std::uint16_t widthScale, std::uint16_t heightScale) {
  if (text.empty()) return;
  const bool doubleWidth = widthScale > 1;
  const bool doubleHeight = heightScale > 1;
  const std::size_t length = platform::TextLength(text);
  std::size_t i = 0;
  // The body runs once even at length 0. The NUL then goes to DrawAnkText, which returns at once,
  // so nothing is drawn.
  do {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b >= 0x80) {
      // A first byte in the array's last position has no second byte.
      if (i + 1 >= text.size()) break;
      // The check above is against the array, not the text's length: a first byte just before the
      // NUL takes the NUL as its second byte, and i then lies past the length, which ends the
      // loop.
      const auto second = static_cast<std::uint8_t>(text[i + 1]);
      i += 2;
      // Cleared first, so that a rejected code shows a blank cell.
      std::uint8_t pattern[32];
      std::memset(pattern, 0, sizeof pattern);
      if (!platform::BiosKanjiPattern(b, second, pattern)) {
        platform::WriteText(kKanjiError);
        for (;;) {
          // Drawing stops here until E or e is typed; other keys are ignored. The text then goes
          // on after the blank cell.
          const std::uint8_t key = platform::ConsoleReadChar();
          if (key == 'E' || key == 'e') break;
        }
      }
      DrawGlyph(x, y, pattern, true, colour, doubleWidth, doubleHeight);
      x += doubleWidth ? 32 : 16;
    } else {
      const char one[1] = {static_cast<char>(b)};
      DrawAnkText(x, y + (doubleHeight ? 6 : 3), one, colour, widthScale, heightScale);
      ++i;
      // DrawAnkText advances only its own copy of x, so the step is repeated here.
      x += doubleWidth ? 16 : 8;
    }
  } while (i < length);
}

}  // namespace graphxy

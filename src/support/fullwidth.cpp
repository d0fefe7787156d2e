// Full-width number characters read as ASCII.
#include "support/fullwidth.h"

#include <cstdint>

#include "platform/sjis_bytes.h"

namespace fullwidth {

namespace {

// The ASCII form of a full-width character (Shift-JIS, CP932), 0 if none.
char AsciiOfSjis(std::uint8_t lead, std::uint8_t trail) {
  // The ten digits lie in one run, so the distance from 0x4F is the digit: 0x82 0x53 gives 0x53 -
  // 0x4F = 4, hence '4'.
  if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + trail - 0x4F);
  if (lead == 0x82 && trail == 0x64) return 'E';
  if (lead == 0x82 && trail == 0x85) return 'e';
  if (lead == 0x81 && trail == 0x44) return '.';
  if (lead == 0x81 && trail == 0x7B) return '+';
  if (lead == 0x81 && trail == 0x7C) return '-';  // CP932's minus, U+FF0D and U+2212
  return 0;
}

char AsciiOfCodePoint(char32_t c) {
  if (c >= U'０' && c <= U'９') return static_cast<char>('0' + (c - U'０'));
  switch (c) {
    case U'．': return '.';
    case U'＋': return '+';
    case U'－':
    case U'\u2212': return '-';
    case U'Ｅ': return 'E';
    case U'ｅ': return 'e';
    default: return 0;
  }
}

}  // namespace

// Reading and writing share one buffer. Each step writes at most as many bytes as it reads, so out
// never passes in and no unread byte is overwritten.
void NarrowNumber(platform::Text sjis) {
  std::size_t in = 0, out = 0;
  while (in < sjis.size() && sjis[in] != '\0') {
    const auto b = static_cast<std::uint8_t>(sjis[in]);
    // A lead byte at the very end, or just before the terminator, is copied alone below, so the
    // terminator is never taken for a trail byte.
    if (platform::IsLeadByte(b) && in + 1 < sjis.size() && sjis[in + 1] != '\0') {
      const char ascii = AsciiOfSjis(b, static_cast<std::uint8_t>(sjis[in + 1]));
      if (ascii != 0) {
        sjis[out++] = ascii;
      } else {
        // The pair moves as a whole: a trail byte can have the value of an ASCII character or of a
        // lead byte and must not be examined by itself.
        sjis[out++] = sjis[in];
        sjis[out++] = sjis[in + 1];
      }
      in += 2;
    } else {
      sjis[out++] = sjis[in++];
    }
  }
  if (out < sjis.size()) sjis[out] = '\0';
}

std::string NarrowNumberUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    // The characters narrowed are all three bytes long in UTF-8.
    if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      // U+FF12, the full-width 2, is EF BC 92: 0xF000, 0x0F00 and 0x12 join to 0xFF12.
      const char32_t c = (static_cast<char32_t>(b & 0x0F) << 12) |
                         (static_cast<char32_t>(utf8[i + 1] & 0x3F) << 6) |
                         static_cast<char32_t>(utf8[i + 2] & 0x3F);
      if (const char ascii = AsciiOfCodePoint(c)) {
        out += ascii;
        i += 3;
        continue;
      }
    }
    out += utf8[i++];
  }
  return out;
}

}  // namespace fullwidth

// Typed or composed text as Shift-JIS key bytes.
#include "frontend/text_keys.h"

#include <algorithm>

#include "platform/encoding.h"

namespace frontend {

std::vector<platform::Key> KeysOfText(std::string_view utf8) {
  std::vector<platform::Key> keys;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // A stray byte is skipped on its own.
    const std::size_t n = std::max<std::size_t>(platform::Utf8CharLength(utf8.substr(i)), 1);
    if (lead >= 0x20 && lead < 0x7F) {
      keys.push_back({lead, 0});
    } else if (lead >= 0x80) {
      if (const auto sjis = platform::Utf8ToSjis(utf8.substr(i, n))) {
        for (const char b : *sjis) keys.push_back({static_cast<std::uint8_t>(b), 0});
      }
    }
    i += n;
  }
  return keys;
}

}  // namespace frontend

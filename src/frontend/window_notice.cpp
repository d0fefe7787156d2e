// The window's notice line, drawn in the console font on the window's own pixels.
#include "frontend/window_notice.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "platform/fonts.h"

namespace frontend {

namespace {

// The message as Shift-JIS characters (one or two bytes each); what Shift-JIS
// cannot hold becomes '?'.
std::vector<std::string> SjisCharacters(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = std::max<std::size_t>(platform::Utf8CharLength(utf8.substr(i)), 1);
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0x20 && lead < 0x7F) {
      out.emplace_back(1, static_cast<char>(lead));
    } else if (const auto sjis =
                   lead >= 0x80 ? platform::Utf8ToSjis(utf8.substr(i, n)) : std::nullopt) {
      out.push_back(*sjis);
    } else {
      out.emplace_back("?");
    }
    i += n;
  }
  return out;
}

// Fills the set bits of one glyph row (bit 7 leftmost) as g x g squares.
void GlyphRow(SDL_Surface* s, int x, int y, int g, std::uint8_t bits, Uint32 colour) {
  for (int bit = 0; bit < 8;) {
    if (!(bits & (0x80 >> bit))) {
      ++bit;
      continue;
    }
    int run = 1;
    while (bit + run < 8 && (bits & (0x80 >> (bit + run)))) ++run;
    SDL_Rect r{x + bit * g, y, run * g, g};
    SDL_FillRect(s, &r, colour);
    bit += run;
  }
}

}  // namespace

SDL_Rect DrawNotice(SDL_Surface* surface, const PictureLayout& picture, const std::string& utf8) {
  const int g = std::max(1, picture.wholeScale);
  std::vector<std::string> chars = SjisCharacters(utf8);
  auto cells = [&] {
    std::size_t n = 0;
    for (const std::string& c : chars) n += c.size();
    return static_cast<int>(n);
  };
  // Room for the text with a margin of one cell a side; the end of a long
  // message (the file name) matters most.
  const int room = std::max(4, picture.width / g / 8 - 2);
  if (cells() > room) {
    while (!chars.empty() && cells() > room - 3) chars.erase(chars.begin());
    chars.insert(chars.begin(), 3, std::string("."));
  }
  const int width = (cells() + 2) * 8 * g, height = 24 * g;
  const SDL_Rect box{picture.x + std::max(0, (picture.width - width) / 2),
                     picture.y + std::max(0, picture.height - height - 8 * g), width, height};
  SDL_FillRect(surface, &box,
               SDL_MapRGB(surface->format, kNoticeBackground[0], kNoticeBackground[1],
                          kNoticeBackground[2]));
  const Uint32 ink = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
  int x = box.x + 8 * g;
  const int y = box.y + 4 * g;
  for (const std::string& c : chars) {
    const auto b0 = static_cast<std::uint8_t>(c[0]);
    if (c.size() == 2) {
      if (const std::uint8_t* glyph = platform::KanjiGlyph(b0, static_cast<std::uint8_t>(c[1]))) {
        for (int row = 0; row < 16; ++row) {
          GlyphRow(surface, x, y + row * g, g, glyph[row * 2], ink);
          GlyphRow(surface, x + 8 * g, y + row * g, g, glyph[row * 2 + 1], ink);
        }
      }
      x += 16 * g;
    } else {
      for (int row = 0; row < 16; ++row) {
        GlyphRow(surface, x, y + row * g, g, platform::kAnkFont[b0 * 16 + row], ink);
      }
      x += 8 * g;
    }
  }
  SDL_Rect shown = box;
  SDL_Rect all{0, 0, surface->w, surface->h};
  if (!SDL_IntersectRect(&box, &all, &shown)) shown = SDL_Rect{0, 0, 0, 0};
  return shown;
}

}  // namespace frontend

// The window's notice line, drawn in the console font on the window's own pixels.
#include "frontend/window_notice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "platform/fonts.h"
#include "platform/machine.h"
#include "platform/palette.h"

namespace frontend {

namespace {

// The message as Shift-JIS characters (one or two bytes each); what Shift-JIS
// cannot hold becomes '?'.
std::vector<std::string> SjisCharacters(std::string_view utf8) {
  // Splits the text one UTF-8 character at a time, so each entry is a whole character that callers
  // can measure, erase or wrap without cutting a two-byte one in half.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    // At least one byte is always consumed, so a length of 0 cannot stall the loop.
    const std::size_t n = std::max<std::size_t>(platform::Utf8CharLength(utf8.substr(i)), 1);
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Printable ASCII is its own Shift-JIS byte and skips the conversion; control characters and
    // 7Fh fall through to '?'.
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
  // Neighbouring set bits are merged into one rectangle to save fills: bits 6Eh (01101110) give
  // two, 2g wide at x + g and 3g wide at x + 4g.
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

// Draws Shift-JIS characters from (x, y), g screen pixels a font pixel;
// returns the x after them.
int DrawCharacters(SDL_Surface* surface, int x, int y, int g, const std::vector<std::string>& chars,
                   Uint32 ink) {
  for (const std::string& c : chars) {
    const auto b0 = static_cast<std::uint8_t>(c[0]);
    if (c.size() == 2) {
      // A two-byte character without a glyph draws nothing but still advances 16 font pixels, so
      // the text after it stays in place.
      if (const std::uint8_t* glyph = platform::KanjiGlyph(b0, static_cast<std::uint8_t>(c[1]))) {
        for (int row = 0; row < 16; ++row) {
          // A kanji row is two bytes, the left eight pixels and then the right eight.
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
  return x;
}

// The width in 8-pixel cells is simply the byte count, since one-byte characters are 8 font pixels
// wide and two-byte ones 16.
int Cells(const std::vector<std::string>& chars) {
  std::size_t n = 0;
  for (const std::string& c : chars) n += c.size();
  return static_cast<int>(n);
}

// The characters in lines of at most `cells` cells: broken after a blank
// where there is one in the line, else between characters (Japanese).
std::vector<std::vector<std::string>> Wrapped(const std::vector<std::string>& chars, int cells) {
  // Greedy filling: characters collect in line until the next one would overflow it. With 5 cells,
  // "ab cde" overflows at e; the line is cut to "ab", "cd" is carried over, and e joins it as
  // "cde".
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> line;
  int used = 0;
  std::size_t lastBlank = 0;  // in line, one past the blank; 0: none
  for (const std::string& c : chars) {
    const int width = static_cast<int>(c.size());
    // An empty line takes a character of any width, so one wider than the limit still gets placed.
    if (used + width > cells && !line.empty()) {
      std::vector<std::string> rest;
      if (lastBlank > 0) {
        rest.assign(line.begin() + static_cast<std::ptrdiff_t>(lastBlank), line.end());
        // The blank at the break goes to neither line: rest starts after it, and the resize cuts
        // it off here.
        line.resize(lastBlank - 1);
      }
      lines.push_back(line);
      line = rest;
      // The carried-over characters already fill part of the new line, so the width is counted
      // again from them.
      used = Cells(line);
      lastBlank = 0;
      if (c == " " && line.empty()) continue;  // no blank at a line's start
    }
    line.push_back(c);
    used += width;
    if (c == " ") lastBlank = line.size();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

SDL_Rect DrawHelp(SDL_Surface* surface, const PictureLayout& picture, const LessonHelp& help) {
  // Below one screen pixel per font pixel nothing could be drawn, so a shrunken picture still uses
  // a scale of 1.
  const int g = std::max(1, picture.wholeScale);
  const int cellW = 8 * g, cellH = 16 * g;
  const int columns = picture.width / cellW, rows = picture.height / cellH;
  // Leaves before anything is painted; the empty rectangle tells the caller that no pixels
  // changed.
  if (columns < 12 || rows < 3) return SDL_Rect{0, 0, 0, 0};
  // The box holds whole cells only and is centred: a picture 1290 pixels wide at g = 2 has 80
  // columns of 16 pixels, which leaves 5 pixels on each side.
  const SDL_Rect box{picture.x + (picture.width - columns * cellW) / 2,
                     picture.y + (picture.height - rows * cellH) / 2, columns * cellW,
                     rows * cellH};
  SDL_FillRect(surface, &box,
               SDL_MapRGB(surface->format, kNoticeBackground[0], kNoticeBackground[1],
                          kNoticeBackground[2]));
  const Uint32 heading = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0x55);
  const Uint32 text = SDL_MapRGB(surface->format, 0xDD, 0xDD, 0xDD);
  const Uint32 white = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
  // A cell of margin a side; a curve's sample takes four cells before it.
  constexpr int kSampleCells = 4;
  const int left = box.x + cellW, width = columns - 2;
  int row = 0;
  auto fits = [&] { return row < rows; };
  for (const HelpLine& line : help.lines) {
    if (!fits()) break;
    int indent = 0;
    Uint32 ink = line.kind == HelpLine::Kind::heading   ? heading
                 : line.kind == HelpLine::Kind::columns ? white
                                                        : text;
    if (line.kind == HelpLine::Kind::curve) {
      const curvestyle::CurveStyle& style = curvestyle::Style(line.curve);
      const platform::Rgb c = platform::kVgaPalette[style.screenColour & 15];
      const Uint32 colour = SDL_MapRGB(surface->format, c.r, c.g, c.b);
      // The sample: the curve's dashes (solid without) along three cells.
      const std::span<const std::uint8_t> dashes = curvestyle::Dashes(style);
      // The sample is 2g thick around the middle of the text row. It shares that row with the
      // first line of its text, because row moves on before the text only for headings.
      const int y = box.y + row * cellH + cellH / 2 - g;
      int x = left, k = 0;
      bool on = true;
      while (x < left + 3 * cellW) {
        // Dash lengths are in font pixels and alternate between drawn and skipped, repeating from
        // the start when used up. Without dashes a single run covers all three cells.
        const int run = dashes.empty() ? 3 * cellW : dashes[k % dashes.size()] * g;
        if (on) {
          // The last dash is cut at the end of the third cell, so it cannot run into the text.
          SDL_Rect r{x, y, std::min(run, left + 3 * cellW - x), 2 * g};
          SDL_FillRect(surface, &r, colour);
        }
        x += run;
        on = !on;
        ++k;
      }
      // Wrapped lines keep this indent too, so the whole description lines up to the right of the
      // sample.
      indent = kSampleCells;
    }
    // This may step past the last row; the check in the loop below then stops the drawing.
    if (line.kind == HelpLine::Kind::heading && row > 0) ++row;  // a blank line before
    for (const auto& piece : Wrapped(SjisCharacters(line.text), width - indent)) {
      if (!fits()) break;
      DrawCharacters(surface, left + indent * cellW, box.y + row * cellH, g, piece, ink);
      ++row;
    }
  }
  SDL_Rect shown = box;
  SDL_Rect all{0, 0, surface->w, surface->h};
  // Only the part on the surface is reported, and an empty rectangle when nothing of the box lies
  // on it.
  if (!SDL_IntersectRect(&box, &all, &shown)) shown = SDL_Rect{0, 0, 0, 0};
  return shown;
}

SDL_Rect DrawCursorLine(SDL_Surface* surface, const PictureLayout& picture, int x, int top,
                        int bottom) {
  if (picture.width == 0 || x < 0 || x >= platform::kScreenWidth) return SDL_Rect{0, 0, 0, 0};
  top = std::clamp(top, 0, platform::kScreenHeight - 1);
  // Clamping against the already clamped top keeps bottom from lying above it, so at least one
  // framebuffer row is covered.
  bottom = std::clamp(bottom, top, platform::kScreenHeight - 1);
  // The picture's columns that show framebuffer column x.
  int first = -1, last = -1;
  // Several window columns can show the same framebuffer column when the picture is enlarged, and
  // the line covers them all. When it is shrunk, x may have no column, and then nothing is drawn.
  for (int c = 0; c < picture.width; ++c) {
    if (picture.column[c] != x) continue;
    if (first < 0) first = c;
    last = c;
  }
  if (first < 0) return SDL_Rect{0, 0, 0, 0};
  // y1 is exclusive: the first picture row of the framebuffer row after bottom, so every window
  // row showing bottom is included.
  const int y0 = picture.FirstRowOf(top), y1 = picture.FirstRowOf(bottom + 1);
  const Uint32 white = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
  const int dash = 4 * std::max(1, picture.wholeScale);
  // Dashes and gaps are equally long: at a whole scale of 2, 8 pixels drawn and 8 skipped. The
  // last dash is cut at y1.
  for (int y = y0; y < y1; y += 2 * dash) {
    SDL_Rect r{picture.x + first, picture.y + y, last - first + 1, std::min(dash, y1 - y)};
    SDL_FillRect(surface, &r, white);
  }
  // The whole strip is returned, gaps included.
  return SDL_Rect{picture.x + first, picture.y + y0, last - first + 1, y1 - y0};
}

SDL_Rect DrawReading(SDL_Surface* surface, const PictureLayout& picture, const std::string& utf8) {
  const int g = std::max(1, picture.wholeScale);
  const int cellW = 8 * g, cellH = 16 * g;
  const int columns = picture.width / cellW;
  if (columns < 12 || utf8.empty()) return SDL_Rect{0, 0, 0, 0};
  const auto lines = Wrapped(SjisCharacters(utf8), columns - 2);
  // Lines that do not fit the picture's height are dropped from the end.
  const int rows = std::min<int>(static_cast<int>(lines.size()), picture.height / cellH);
  // The extra 4g is split into 2g above and 2g below the text, matching the offset used when
  // drawing.
  const SDL_Rect box{picture.x, picture.y, picture.width, rows * cellH + 4 * g};
  SDL_FillRect(surface, &box,
               SDL_MapRGB(surface->format, kNoticeBackground[0], kNoticeBackground[1],
                          kNoticeBackground[2]));
  const Uint32 ink = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
  for (int r = 0; r < rows; ++r) {
    DrawCharacters(surface, box.x + cellW, box.y + 2 * g + r * cellH, g,
                   lines[static_cast<std::size_t>(r)], ink);
  }
  SDL_Rect shown = box;
  SDL_Rect all{0, 0, surface->w, surface->h};
  if (!SDL_IntersectRect(&box, &all, &shown)) shown = SDL_Rect{0, 0, 0, 0};
  return shown;
}

SDL_Rect DrawNotice(SDL_Surface* surface, const PictureLayout& picture, const std::string& utf8) {
  const int g = std::max(1, picture.wholeScale);
  std::vector<std::string> chars = SjisCharacters(utf8);
  // Counted afresh at each call, because the shortening below changes chars.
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
  // Centred, with its lower edge 8g above the picture's. In a 640 x 400 picture at g = 1, 20 cells
  // make a box 176 wide at offset (232, 368). The lower bounds of 0 keep its corner inside the
  // picture's left and top edges.
  const SDL_Rect box{picture.x + std::max(0, (picture.width - width) / 2),
                     picture.y + std::max(0, picture.height - height - 8 * g), width, height};
  SDL_FillRect(surface, &box,
               SDL_MapRGB(surface->format, kNoticeBackground[0], kNoticeBackground[1],
                          kNoticeBackground[2]));
  const Uint32 ink = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
  // The 16g of text sits in the 24g box with 4g above and below, and one cell in from the left.
  DrawCharacters(surface, box.x + 8 * g, box.y + 4 * g, g, chars, ink);
  SDL_Rect shown = box;
  SDL_Rect all{0, 0, surface->w, surface->h};
  if (!SDL_IntersectRect(&box, &all, &shown)) shown = SDL_Rect{0, 0, 0, 0};
  return shown;
}

}  // namespace frontend

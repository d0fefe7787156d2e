// The Japanese DOS console: bytes to glyph cells, control bytes, escape sequences, scroll.
#include "platform/console.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/arith.h"
#include "platform/encoding.h"
#include "platform/fonts.h"

namespace platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

void ClearCells(Machine& m, int row, int fromColumn, int toColumn) {
  for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
    std::uint8_t* line = &m.frame[y * kScreenWidth];
    std::fill(line + fromColumn * kCellWidth, line + toColumn * kCellWidth, 0);
  }
  std::fill(m.console.grid[row].begin() + fromColumn, m.console.grid[row].begin() + toColumn, ' ');
  std::fill(m.console.cellKind[row].begin() + fromColumn,
            m.console.cellKind[row].begin() + toColumn, kCellSingle);
  ++m.frameVersion;
  ++m.console.gridVersion;
}

void ScrollUp(Machine& m) {
  const int rowPixels = kCellHeight * kScreenWidth;
  std::memmove(m.frame.data(), m.frame.data() + rowPixels, m.frame.size() - rowPixels);
  std::fill(m.frame.end() - rowPixels, m.frame.end(), 0);
  std::move(m.console.grid.begin() + 1, m.console.grid.end(), m.console.grid.begin());
  m.console.grid.back().fill(' ');
  std::move(m.console.cellKind.begin() + 1, m.console.cellKind.end(), m.console.cellKind.begin());
  m.console.cellKind.back().fill(kCellSingle);
  ++m.frameVersion;
  ++m.console.gridVersion;
}

void LineFeed(Machine& m) {
  if (m.console.row >= kTextRows - 1) {
    ScrollUp(m);
    m.console.row = kTextRows - 1;
  } else {
    ++m.console.row;
  }
}

// Moves to the next cell after a write, wrapping past column 79.
void Advance(Machine& m, int cells) {
  m.console.column += cells;
  if (m.console.column >= kTextColumns) {
    m.console.column = 0;
    LineFeed(m);
  }
}

void PutSingle(Machine& m, std::uint8_t byte) {
  DrawCellGlyph(m, m.console.column, m.console.row, byte, 0, kTextColour);
  RecordCell(m, m.console.column, m.console.row, byte, 0, false);
  Advance(m, 1);
}

void PutDouble(Machine& m, std::uint8_t first, std::uint8_t second) {
  if (m.console.column == kTextColumns - 1) {
    // Only one cell left on the row: the character goes to the next row.
    m.console.column = 0;
    LineFeed(m);
  }
  DrawCellGlyph(m, m.console.column, m.console.row, first, second, kTextColour);
  RecordCell(m, m.console.column, m.console.row, first, second, true);
  Advance(m, 2);
}

int Param(const ConsoleState& c, int index, int fallback) {
  int value = -1, current = 0;
  for (std::size_t i = 0; i <= c.escLength; ++i) {
    if (i == c.escLength || c.escParams[i] == ';') {
      if (current == index) return value < 0 ? fallback : value;
      ++current;
      value = -1;
    } else if (c.escParams[i] >= '0' && c.escParams[i] <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c.escParams[i] - '0');
      if (value > 9999) value = 9999;
    }
  }
  return fallback;
}

void FinishEscape(Machine& m, std::uint8_t final) {
  ConsoleState& c = m.console;
  c.escState = EscapeState::kNone;
  switch (final) {
    case 'f':
    case 'H': {
      const int row = std::clamp(Param(c, 0, 1), 1, kTextRows);
      const int column = std::clamp(Param(c, 1, 1), 1, kTextColumns);
      c.row = row - 1;
      c.column = column - 1;
      break;
    }
    case 'K':
      if (Param(c, 0, 0) == 0) ClearCells(m, c.row, c.column, kTextColumns);
      break;
    case 'J':
      if (Param(c, 0, 0) == 2) {
        ClearWholeScreen(m);
        c.row = 0;
        c.column = 0;
      }
      break;
    default: break;  // any other sequence is ignored
  }
}

}  // namespace

namespace {

// Each glyph byte expanded to eight pixel bytes (0xFF where a bit is set,
// leftmost pixel first), so a glyph row is written with one mask and copy.
constexpr std::array<std::uint64_t, 256> MakeExpansion() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) {
      if (b & (0x80u >> k)) table[b] |= std::uint64_t{0xFF} << (8 * k);
    }
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kExpansion = MakeExpansion();

// TRUE when the pixels changed.
inline bool PutGlyphByte(std::uint8_t* pixels, std::uint8_t bits, std::uint64_t colourBytes) {
  const std::uint64_t row = kExpansion[bits] & colourBytes;
  std::uint64_t old;
  std::memcpy(&old, pixels, sizeof old);
  std::memcpy(pixels, &row, sizeof row);
  return old != row;
}

}  // namespace

void ClearWholeScreen(Machine& m) {
  m.frame.fill(0);
  for (auto& row : m.console.grid) row.fill(' ');
  for (auto& row : m.console.cellKind) row.fill(kCellSingle);
  ++m.frameVersion;
  ++m.console.gridVersion;
}

void DrawCellGlyph(Machine& m, int column, int row, std::uint8_t first, std::uint8_t second,
                   std::uint8_t colour) {
  static_assert(std::endian::native == std::endian::little);
  if (column < 0 || row < 0 || column >= kTextColumns || row >= kTextRows) return;
  const bool wide = IsLeadByte(first) && column + 1 < kTextColumns;
  const std::uint8_t* glyph = IsLeadByte(first) ? KanjiGlyph(first, second) : &kAnkFont[first * 16];
  const std::uint64_t colourBytes = (colour & 0x0F) * 0x0101010101010101ull;
  const int x0 = column * kCellWidth;
  bool changed = false;
  for (int r = 0; r < kCellHeight; ++r) {
    std::uint8_t* line = &m.frame[(row * kCellHeight + r) * kScreenWidth + x0];
    if (!IsLeadByte(first)) {
      changed |= PutGlyphByte(line, glyph[r], colourBytes);
    } else {
      changed |= PutGlyphByte(line, glyph ? glyph[2 * r] : 0, colourBytes);
      if (wide) changed |= PutGlyphByte(line + 8, glyph ? glyph[2 * r + 1] : 0, colourBytes);
    }
  }
  // A cell written over with what it shows is no change: a loop that only
  // rewrites the same text leaves the version (and the window) alone.
  if (changed) ++m.frameVersion;
}

void ConsoleWriteByte(Machine& m, std::uint8_t byte) {
  ConsoleState& c = m.console;
  if (c.escState == EscapeState::kAfterEsc) {
    if (byte == '[') {
      c.escState = EscapeState::kInControlSequence;
      c.escLength = 0;
    } else if (byte < 0x20 || byte > 0x2F) {
      c.escState = EscapeState::kNone;  // the final byte of ESC [intermediates] F: ignored
    }
    return;
  }
  if (c.escState == EscapeState::kInControlSequence) {
    if (byte >= 0x40 && byte <= 0x7E) {
      FinishEscape(m, byte);
    } else if (c.escLength < c.escParams.size()) {
      c.escParams[c.escLength++] = static_cast<char>(byte);
    }
    return;
  }
  if (c.pendingLead != 0) {
    const std::uint8_t lead = c.pendingLead;
    c.pendingLead = 0;
    if (IsTrailByte(byte)) {
      PutDouble(m, lead, byte);
      return;
    }
    PutDouble(m, lead, 0);  // a broken pair draws a blank double cell
  }
  switch (byte) {
    case kEsc: c.escState = EscapeState::kAfterEsc; return;
    case '\r': c.column = 0; return;
    case '\n': LineFeed(m); return;
    case '\b':
      if (c.column > 0) --c.column;
      return;
    case 0x07: {
      const HostRounding host;
      m.host->ToneStart(1000);
      m.host->Sleep(m, 100);
      m.host->ToneStop();
      return;
    }
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) return;  // other control bytes draw nothing
  if (IsLeadByte(byte)) {
    c.pendingLead = byte;
    return;
  }
  PutSingle(m, byte);
}

void ConsoleWrite(Machine& m, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    ConsoleWriteByte(m, static_cast<std::uint8_t>(bytes[i]));
  }
}

void RecordCell(Machine& m, int column, int row, std::uint8_t first, std::uint8_t second,
                bool wide) {
  if (row < 0 || row >= kTextRows || column < 0 || column >= kTextColumns) return;
  auto& bytes = m.console.grid[row];
  auto& kinds = m.console.cellKind[row];
  const std::uint8_t kind = wide ? kCellLead : kCellSingle;
  bool changed = bytes[column] != static_cast<char>(first) || kinds[column] != kind;
  bytes[column] = static_cast<char>(first);
  kinds[column] = kind;
  if (wide && column + 1 < kTextColumns) {
    changed |= bytes[column + 1] != static_cast<char>(second) || kinds[column + 1] != kCellTrail;
    bytes[column + 1] = static_cast<char>(second);
    kinds[column + 1] = kCellTrail;
  }
  if (changed) ++m.console.gridVersion;
}

namespace {

// A pair that the text output can show: one with a glyph, or one that the
// system's code page knows although the font has no glyph for it.
bool Decodable(std::uint8_t first, std::uint8_t second) {
  if (KanjiGlyph(first, second)) return true;
  if (!IsTrailByte(second)) return false;
  const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
  return SjisToUtf8(std::string_view(pair, 2)).find("\xEF\xBF\xBD") == std::string::npos;
}

}  // namespace

std::string TextGridUtf8(const Machine& m) {
  std::string out;
  for (int r = 0; r < kTextRows; ++r) {
    const auto& bytes = m.console.grid[r];
    const auto& kinds = m.console.cellKind[r];
    // What each cell shows, as Shift-JIS: a pair only where both halves
    // are still on the screen; a lone half, or a byte that is neither ASCII
    // nor half-width katakana, draws nothing and reads as a blank.
    std::string line;
    for (int c = 0; c < kTextColumns; ++c) {
      const auto b = static_cast<std::uint8_t>(bytes[c]);
      if (kinds[c] == kCellLead) {
        const bool paired = c + 1 < kTextColumns && kinds[c + 1] == kCellTrail;
        const std::uint8_t t = paired ? static_cast<std::uint8_t>(bytes[c + 1]) : 0;
        const char pair[2] = {static_cast<char>(b), static_cast<char>(t)};
        if (paired && Decodable(b, t)) {
          line.append(pair, 2);
        } else {
          line += paired ? "  " : " ";
        }
        if (paired) ++c;
      } else if (kinds[c] == kCellTrail || !IsShownSingleByte(b)) {
        line += ' ';
      } else {
        line += static_cast<char>(b);
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += SjisToUtf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace platform

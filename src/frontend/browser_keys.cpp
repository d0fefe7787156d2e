// A browser's key values and modifiers as the DOS keys the window gives.
#include "frontend/browser_keys.h"

namespace frontend {

namespace {

// Turns a browser key name with its Ctrl and Alt state into a DOS key in two stages: a search of a
// fixed table by exact name, then a rule that folds Ctrl+letter into the codes 1 to 26. The
// narrower function runs the wider one and lets only a short list of its results through. Nothing
// is kept between calls, and an empty result means the press gives no key.
struct NamedKey {
  std::string_view name;
  platform::Key key;
};

// An entry fills either the character or the scan code and leaves the other 0; ProgramKeyOfPress
// tells the two kinds apart by a zero character. The function keys count on consecutive scan
// codes, so F10 is kF1 + 9.
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", {0, platform::scan::kUp}},
    {"ArrowDown", {0, platform::scan::kDown}},
    {"ArrowLeft", {0, platform::scan::kLeft}},
    {"ArrowRight", {0, platform::scan::kRight}},
    {"Home", {0, platform::scan::kHome}},
    {"End", {0, platform::scan::kEnd}},
    {"PageUp", {0, platform::scan::kPgUp}},
    {"PageDown", {0, platform::scan::kPgDn}},
    {"Insert", {0, platform::scan::kIns}},
    {"Delete", {0, platform::scan::kDel}},
    {"F1", {0, platform::scan::kF1}},
    {"F2", {0, platform::scan::kF1 + 1}},
    {"F3", {0, platform::scan::kF1 + 2}},
    {"F4", {0, platform::scan::kF1 + 3}},
    {"F5", {0, platform::scan::kF1 + 4}},
    {"F6", {0, platform::scan::kF1 + 5}},
    {"F7", {0, platform::scan::kF1 + 6}},
    {"F8", {0, platform::scan::kF1 + 7}},
    {"F9", {0, platform::scan::kF1 + 8}},
    {"F10", {0, platform::scan::kF1 + 9}},
    {"Enter", {0x0D, 0}},
    {"Escape", {0x1B, 0}},
    {"Backspace", {0x08, 0}},
    {"Tab", {0x09, 0}},
};

}  // namespace

std::optional<platform::Key> BrowserKeyOfPress(std::string_view key, bool ctrl, bool alt) {
  // Names are tried before the modifiers are looked at, so Ctrl+ArrowUp gives the same key as
  // ArrowUp.
  for (const NamedKey& k : kNamedKeys) {
    if (key == k.name) return k.key;
  }
  if (ctrl && !alt && key.size() == 1) {
    // 'D' (44h) becomes 'd' (64h) and gives 4. The result starts at 1, so a Ctrl letter is not
    // mistaken for an extended key.
    const char c = static_cast<char>(key[0] | 0x20);  // either case
    if (c >= 'a' && c <= 'z') return platform::Key{static_cast<std::uint8_t>(c - 'a' + 1), 0};
  }
  return std::nullopt;
}

std::optional<platform::Key> ProgramKeyOfPress(std::string_view key, bool ctrl, bool alt) {
  const std::optional<platform::Key> k = BrowserKeyOfPress(key, ctrl, alt);
  if (!k) return std::nullopt;
  if (k->ch == 0) {
    switch (k->scan) {
      case platform::scan::kUp:
      case platform::scan::kDown:
      case platform::scan::kLeft:
      case platform::scan::kRight:
      case platform::scan::kDel: return k;
      default: return std::nullopt;
    }
  }
  switch (k->ch) {
    case 0x04:            // Ctrl+D: right
    case 0x05:            // Ctrl+E: up
    case 0x08:            // Backspace, Ctrl+H
    case 0x0A:            // Ctrl+J: choose
    case 0x0D:            // Enter, Ctrl+M
    case 0x13:            // Ctrl+S: left
    case 0x18:            // Ctrl+X: down
    case 0x1A:            // Ctrl+Z: choose
    case 0x1B: return k;  // Esc
    default: return std::nullopt;
  }
}

}  // namespace frontend

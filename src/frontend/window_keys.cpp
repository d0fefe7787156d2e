// SDL key presses and text input mapped to DOS key codes and Shift-JIS bytes.
#include "frontend/window_keys.h"

#include <cstdint>

#include "frontend/text_keys.h"

namespace frontend {

namespace {

// Pairs an SDL key symbol with the scan code that KeyOfPress returns beside a zero character byte;
// the keys that do have a character code carry it with a zero scan code instead.
struct ExtendedKey {
  SDL_Keycode sym;
  std::uint8_t scan;
};

// F2 to F10 count on from kF1, so F10 is kF1 + 9. The window's event handler takes F8 and F9 for
// itself before it asks KeyOfPress, so their rows have no effect there.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_UP, platform::scan::kUp},       {SDLK_DOWN, platform::scan::kDown},
    {SDLK_LEFT, platform::scan::kLeft},   {SDLK_RIGHT, platform::scan::kRight},
    {SDLK_HOME, platform::scan::kHome},   {SDLK_END, platform::scan::kEnd},
    {SDLK_PAGEUP, platform::scan::kPgUp}, {SDLK_PAGEDOWN, platform::scan::kPgDn},
    {SDLK_INSERT, platform::scan::kIns},  {SDLK_DELETE, platform::scan::kDel},
    {SDLK_F1, platform::scan::kF1},       {SDLK_F2, platform::scan::kF1 + 1},
    {SDLK_F3, platform::scan::kF1 + 2},   {SDLK_F4, platform::scan::kF1 + 3},
    {SDLK_F5, platform::scan::kF1 + 4},   {SDLK_F6, platform::scan::kF1 + 5},
    {SDLK_F7, platform::scan::kF1 + 6},   {SDLK_F8, platform::scan::kF1 + 7},
    {SDLK_F9, platform::scan::kF1 + 8},   {SDLK_F10, platform::scan::kF1 + 9},
};

// The keypad's second labels, which it has while Num Lock is off.
constexpr ExtendedKey kKeypadKeys[] = {
    {SDLK_KP_8, platform::scan::kUp},   {SDLK_KP_2, platform::scan::kDown},
    {SDLK_KP_4, platform::scan::kLeft}, {SDLK_KP_6, platform::scan::kRight},
    {SDLK_KP_7, platform::scan::kHome}, {SDLK_KP_1, platform::scan::kEnd},
    {SDLK_KP_9, platform::scan::kPgUp}, {SDLK_KP_3, platform::scan::kPgDn},
    {SDLK_KP_0, platform::scan::kIns},  {SDLK_KP_PERIOD, platform::scan::kDel},
};

}  // namespace

// Printable characters come as text input instead, so that no key arrives
// twice.
std::optional<platform::Key> KeyOfPress(const SDL_Keysym& k) {
  // Modifiers are not looked at here: Ctrl+Left gives the same key as Left.
  for (const ExtendedKey& e : kExtendedKeys) {
    if (k.sym == e.sym) return platform::Key{0, e.scan};
  }
  // With Num Lock on, a keypad digit matches nothing below and ends as nullopt, leaving its text
  // input to supply the digit.
  if (!(k.mod & KMOD_NUM)) {
    for (const ExtendedKey& e : kKeypadKeys) {
      if (k.sym == e.sym) return platform::Key{0, e.scan};
    }
  }
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return platform::Key{0x0D, 0};
    case SDLK_ESCAPE: return platform::Key{0x1B, 0};
    case SDLK_BACKSPACE: return platform::Key{0x08, 0};
    case SDLK_TAB: return platform::Key{0x09, 0};
    default: break;
  }
  // Letters map to 1 to 26, so Ctrl+C gives 3. Ctrl together with Alt is left out because some
  // layouts report AltGr that way, and its character arrives as text.
  if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
    return platform::Key{static_cast<std::uint8_t>(k.sym - SDLK_a + 1), 0};
  }
  return std::nullopt;
}

// One call may queue several keys, since a two-byte character takes one key per byte; they are
// pushed in text order.
void TypeText(platform::Machine& m, std::string_view utf8) {
  for (const platform::Key& k : KeysOfText(utf8)) m.PushKey(k);
}

}  // namespace frontend

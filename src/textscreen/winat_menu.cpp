// The selection loop: the marker moves over the form, Enter edits an item
// or ends the selection on a menu item.
#include <cstdint>

#include "platform/machine.h"
#include "platform/runtime.h"
#include "textscreen/winat.h"

namespace winat {

namespace {

constexpr char kFifteen[] = "               ";

// The index is checked against the table size, not lastItem, so an out-of-range currentItem counts
// as not editable instead of reading past formItems.
bool CurrentEditable() {
  return state.currentItem < kFormItemCount && state.formItems[state.currentItem].editable;
}

bool CurrentIsMenuItem() {
  return state.currentItem < kFormItemCount && state.formItems[state.currentItem].menuItem;
}

}  // namespace

void PollMenuKey(char& ch, MenuCommand& cmd) {
  ch = 0;
  cmd = noKey;
  // Raised only around this first check. The later checks for a scan code or an LF belong to a key
  // already begun, so they leave the flag down.
  state.awaitingChoice = true;
  const bool waiting = platform::ConsoleCharWaiting();
  state.awaitingChoice = false;
  if (!waiting) return;
  const std::uint8_t code = platform::ConsoleReadChar();
  ch = static_cast<char>(code);
  // An extended key arrives as 0 and then its scan code. ch stays 0, so the loop cannot mistake a
  // scan code for a letter; a 0 with nothing behind it ends as noKey.
  if (code == 0) {
    if (platform::ConsoleCharWaiting()) {
      switch (platform::ConsoleReadChar()) {
        case platform::scan::kUp: cmd = moveUp; break;
        case platform::scan::kDown: cmd = moveDown; break;
        case platform::scan::kLeft: cmd = moveLeft; break;
        case platform::scan::kRight: cmd = moveRight; break;
        default: cmd = noKey; break;
      }
    }
    return;
  }
  switch (code) {
    case 0x0A:
    case 0x0D:
    case 0x1A:
    case 0x1E:
      cmd = choose;
      // The LF that may follow a CR belongs to the same Enter; any other key
      // waiting is the user's next one and stays.
      if (code == 0x0D && platform::ConsoleCharWaiting() && platform::ConsolePeekChar() == 0x0A) {
        ch = static_cast<char>(platform::ConsoleReadChar());
      }
      return;
    case 0x05: cmd = moveUp; return;
    case 0x18: cmd = moveDown; return;
    case 0x13: cmd = moveLeft; return;
    case 0x04: cmd = moveRight; return;
    default: cmd = letterKey; return;
  }
}

// Items run down each column, so up and down step by 1 and cross column ends, while left and right
// step by itemsPerColumn. With 10 per column and lastItem 15, right from 3 gives 13, but from 8 it
// would give 18 and the marker stays.
void MoveSelection(MenuCommand direction) {
  const std::uint32_t c = state.currentItem;
  const std::uint32_t n = state.itemsPerColumn;
  const std::uint32_t last = state.lastItem;
  switch (direction) {
    case moveUp:
      if (c > 0) state.currentItem = static_cast<std::uint16_t>(c - 1);
      break;
    case moveDown:
      if (c < last) state.currentItem = static_cast<std::uint16_t>(c + 1);
      break;
    case moveLeft:
      if (c >= n) state.currentItem = static_cast<std::uint16_t>(c - n);
      break;
    case moveRight:
      // The second test keeps the target within three columns: with 5 per column and lastItem 20,
      // right from 12 would give 17, which is refused.
      if (c + n <= last && c + n < 3 * n) state.currentItem = static_cast<std::uint16_t>(c + n);
      break;
    default: break;
  }
  ShowForm(false);
}

std::uint16_t SelectMenuItem() {
  for (;;) {
    char ch;
    MenuCommand cmd;
    PollMenuKey(ch, cmd);
    // Clears what editing and the actions left at the start of the row.
    LocateCursor(0, state.messageRow);
    PutText(kFifteen);
    LocateCursor(state.markerColumn, state.markerRow);
    switch (cmd) {
      case moveUp:
      case moveDown:
      case moveLeft:
      case moveRight: MoveSelection(cmd); break;
      case choose:
        if (CurrentEditable()) {
          EditItem(state.currentItem);
          ShowForm(true);
        }
        // Tested after the edit, so an item that is both editable and a menu item is edited first
        // and then returned.
        if (CurrentIsMenuItem()) return state.currentItem;
        break;
      case letterKey:
      case noKey:
        // Unlike Enter, these letters never end the selection, even on a menu item.
        if ((ch == 'R' || ch == 'r' || ch == 'E' || ch == 'e') && CurrentEditable()) {
          EditItem(state.currentItem);
          ShowForm(true);
        }
        break;
    }
  }
}

}  // namespace winat

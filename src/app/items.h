// The form's items by name, where they stand on the screen, and the keys that
// reach them. Front ends turn pointer actions into these keys; tests and
// scripts reach an item through KeysTo instead of counted arrows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace tarveld {

// In form order: the index is the item's index in the form's table.
enum class Item : std::uint16_t {
  memo = 0,
  period,
  angle,
  end,
  start,
  tick,
  draw,
  erase,
  guide,
  hardCopy,
  init,
  quit,
};

constexpr std::uint16_t kItemCount = 12;
constexpr std::uint16_t kLastItem = kItemCount - 1;

constexpr std::uint16_t Index(Item item) { return static_cast<std::uint16_t>(item); }

// The form's layout on the console (text columns and rows from 0).
struct FormLayout {
  std::uint16_t left;          // marker column of the first item column
  std::uint16_t top;           // row of the memo
  std::uint16_t perColumn;     // items in one column
  std::uint16_t spacing;       // columns between item columns
  std::uint16_t messageRow;    // the input and message line
  std::uint16_t labelColumns;  // marker and label, up to the value
};
inline constexpr FormLayout kFormLayout = {0, 2, 15, 24, 1, 22};

// Where the program's own lines go on the console, beside and below the form
// (text columns and rows from 0).
struct ScreenLayout {
  std::uint16_t infoColumn;    // the information line, or why a Draw was refused,
  std::uint16_t infoRow;       //   after the period's value
  std::uint16_t reportRow;     // the first switch-off report of a Draw
  std::uint16_t reportRows;    // reports before they wrap to reportRow again
  std::uint16_t guideRow;      // the Guide's first line
  std::uint16_t guideLines;    // lines of the Guide
  std::uint16_t blankRow;      // the rows blanked before a hard copy:
  std::uint16_t blankRows;     //   so many,
  std::uint16_t blankColumns;  //   from column 0, so wide
  std::uint16_t readoutRow;    // the exact layer's readout of the errors
};
inline constexpr ScreenLayout kScreenLayout = {22, 3, 15, 14, 15, 10, 20, 3, 24, 29};

// The text row an item is shown on.
constexpr std::uint16_t ScreenRow(Item item) { return kFormLayout.top + Index(item); }

// The item shown on a text row, if any.
std::optional<Item> ItemAtRow(int row);

// The text columns of an item's row that show the item: the marker, the
// label and the value. The memo's row is erased to its end and holds the
// memo alone, so all of it is the memo's.
struct ColumnSpan {
  std::uint16_t first, last;
};
ColumnSpan ItemColumns(Item item);

// The item shown at a text cell, if any (a cell right of a parameter's
// value, where the reports stand, is none).
std::optional<Item> ItemAt(int column, int row);

constexpr bool IsMenuItem(Item item) { return Index(item) >= Index(Item::draw); }
constexpr bool IsNumberItem(Item item) { return item != Item::memo && !IsMenuItem(item); }

// The marker's item while the form's selection loop checks for its next
// key; nullopt at any other time (an item edited, an action running).
std::optional<Item> ChoosingAt();
// The item being edited; nullopt when none is.
std::optional<Item> EditedItem();

// The item of a name as scripts write it ("memo", "period", "angle", "end",
// "start", "tick", "draw", "erase", "guide", "hardcopy", "init", "quit").
std::optional<Item> ItemNamed(const std::string& name);
const char* ItemName(Item item);

// The key-script text that moves the marker from one item to another
// ("<Down>" or "<Up>" repeated; empty when they are the same).
std::string KeysTo(Item from, Item to);
// From the marker's place at program start (the memo).
inline std::string KeysTo(Item to) { return KeysTo(Item::memo, to); }

// The same moves as DOS keys, then Enter: what a keyboard sends to choose
// an item (run a menu item, open a parameter or the memo for editing).
std::vector<platform::Key> KeysToChoose(Item from, Item to);

// A key script with items named in braces ("{period}<Enter>5<Enter>{draw}
// <Enter>"): each "{name}" becomes the keys from the item the marker is on
// to that one, the marker starting on from. None when a name is unknown or a
// brace is not closed.
std::optional<std::string> ExpandItemKeys(std::string_view script, Item from = Item::memo);

}  // namespace tarveld

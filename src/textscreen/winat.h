// The text-form package: a table of labelled values, texts and menu
// entries laid out in up to three columns on the console, its display with
// a yellow marker, the head line, the menu selection loop and the in-place
// editing of an item.
//
// Positions are text columns and rows from 0; a column is one byte, so a
// full-width Shift-JIS character takes two. The package writes its own text
// with the DOS character output (PutText), which does not count as a write
// for the "?" of the DOS line input.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace winat {

enum ItemKind : std::uint8_t {
  realItem = 0,
  integerItem = 1,
  textItem = 2,
  yesNoItem = 3,
  taggedNumberItem = 4,
};

struct FormItem {
  char label[21];           // shown one column right of the marker
  std::uint8_t kind;        // ItemKind
  double realValue;         // realItem, taggedNumberItem
  double realMin, realMax;  // accepted range when a realItem is typed
  std::int16_t intValue;
  std::int16_t intMin, intMax;
  char text[101];       // textItem (a menu item's caption); last tagged line
  char tag[21];         // taggedNumberItem: leading word
  char numberText[21];  // taggedNumberItem: number part
  bool yes;             // yesNoItem
  char help[101];       // shown above the input line when showHelp is set
  bool showHelp;
  bool editable;              // Enter, R or E edits the item
  std::uint16_t valueColumn;  // last column of the value, from the marker column
  bool menuItem;              // Enter ends the selection with this index
};

constexpr std::uint16_t kFormItemCount = 21;

struct State {
  FormItem formItems[kFormItemCount];
  std::uint16_t lastItem;  // highest index shown and selectable
  std::uint16_t currentItem;
  std::uint16_t formLeft;  // marker column of the first item column
  std::uint16_t formTop;   // row of item 0
  std::uint16_t itemsPerColumn;
  std::uint16_t columnSpacing;            // distance between item columns
  std::uint16_t messageRow;               // message and input line
  std::uint16_t markerColumn, markerRow;  // where the marker was last drawn
  // The selection loop is checking for its next key: a front end may then
  // send the keys of a pointer action.
  bool awaitingChoice;
};

extern State state;

// Fresh module state: the default layout (25, 1, 10, 20, message row 15),
// lastItem 15, the item defaults, item 0 selected.
void Init();
// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);

// ---- Table and layout ----

void SetFormLayout(std::uint16_t left, std::uint16_t top, std::uint16_t perColumn,
                   std::uint16_t spacing, std::uint16_t msgRow);
// Defaults for items 0 to lastItem; editable and yes are kept.
void ResetFormItems();
// For the 101-byte fields text and help.
void SetItemText(platform::Text dest, platform::ConstText source);

// ---- Rows: how a program fills the table and reads it back ----

// Items 0 to last are shown and selectable.
void SetLastItem(std::uint16_t last);
// A number row: its label, its value and the range a typed value must lie
// in, the value ending valueColumn columns right of the marker; no caption
// or help yet.
void SetRealRow(std::uint16_t i, platform::ConstText label, double value, double min, double max,
                std::uint16_t valueColumn);
// A text row, edited in place, its text empty.
void SetTextRow(std::uint16_t i, platform::ConstText label, std::uint16_t valueColumn);
// A menu entry: Enter on it ends the selection with i; its caption stands
// where a value would, ending valueColumn columns right of the marker.
void SetMenuRow(std::uint16_t i, platform::ConstText label, platform::ConstText caption,
                std::uint16_t valueColumn);
// A number row's caption (after the value) or help (above the input line).
void SetRowCaption(std::uint16_t i, platform::ConstText caption);
void SetRowHelp(std::uint16_t i, platform::ConstText help);
// What a row holds: its number, its text.
double RowValue(std::uint16_t i);
bool RowEditable(std::uint16_t i);
// The marker's item, and whether the selection loop waits for its next key.
std::uint16_t CurrentItem();
bool AwaitingChoice();
platform::ConstText RowText(std::uint16_t i);
void ItemPosition(std::uint16_t i, std::uint16_t& column, std::uint16_t& row);

// ---- Display ----

// full: labels and values of items 0 to lastItem, then the marker;
// otherwise only the marker moves to currentItem.
void ShowForm(bool full);
// Row 0: title, "'", YY-MM-DD HH:MM (kept in headLineBuf), two blanks, memo.
void ShowHeadLine(platform::ConstText title, platform::ConstText memo, platform::Text headLineBuf);
// A position off the screen is reported in place and replaced by 0.
void LocateCursor(std::uint16_t column, std::uint16_t row);
void PutText(platform::ConstText text);
void EraseToLineEnd();

// ---- Editing ----

// What ReadEditKey makes of a key.
enum EditKey : std::uint8_t {
  ctrlAKey = 0,
  ctrlWKey = 1,
  leftKey = 2,        // Left
  rightKey = 3,       // Right, Ctrl-D
  upKey = 4,          // Up, Ctrl-E
  insertKey = 5,      // 'I', Ctrl-T
  downKey = 6,        // Down, Ctrl-X, LF
  returnKey = 7,      // CR
  slashKey = 8,       // '/'
  escapeKey = 9,      // ESC
  backspaceKey = 10,  // Backspace
  deleteKey = 11,     // Del
  otherKey = 12,
};

// Edits item i on the message row; a rejected input changes nothing and
// shows nothing. Ends with the cursor on the marker.
void EditItem(std::uint16_t i);
// The input line of item: help (when shown) and label on the message row,
// then the DOS line input into buffer after the label.
void ReadItemLine(const FormItem& item, platform::Text buffer);
// The in-place line editor on row, text from column, label at column 0.
// mode 4 starts at the number part (after the first word and its blanks).
// ESC sets cancelled, Enter ends; Del, Left, Right; bytes from 20h up are
// inserted. The text stays below the buffer's size; the row is left blank.
void EditLine(std::uint16_t mode, platform::ConstText label, bool& cancelled, std::uint16_t row,
              std::uint16_t column, platform::Text buffer);
// BIOS keyboard, waits. ch is the byte read (0 for an extended key).
EditKey ReadEditKey(char& ch);
// Drops the keys waiting on the BIOS keyboard.
void FlushKeys();
// "tag number": the tag ends at ':', ';', ',' or a blank; the rest after
// blanks is the number text. FALSE without a separator or a valid number.
bool SplitTaggedNumber(platform::ConstText line, platform::Text tag, platform::Text numberText,
                       double& value);

// ---- Menu selection ----

enum MenuCommand : std::uint8_t {
  letterKey = 0,
  noKey = 1,
  moveUp = 2,
  moveDown = 3,
  moveLeft = 4,
  moveRight = 5,
  choose = 6,
};

// Moves the marker and edits items until Enter on a menu item; returns its
// index. Polls the DOS console without waiting.
std::uint16_t SelectMenuItem();
// DOS console, does not wait: noKey when nothing waits.
void PollMenuKey(char& ch, MenuCommand& cmd);
// direction is moveUp, moveDown, moveLeft or moveRight; no wrap-around.
void MoveSelection(MenuCommand direction);

}  // namespace winat

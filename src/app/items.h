// The form's items by name, where they stand on the screen, and the keys that
// reach them. Front ends turn pointer actions into these keys; tests and
// scripts reach an item through KeysTo instead of counted arrows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace tarveld {

// In form order. The circuit's rows (R and C) are shown only when a run
// chooses them; without them an item's index in the form's table is its
// index here less the hidden rows before it (FormIndex).
enum class Item : std::uint16_t {
  memo = 0,
  period,
  angle,
  end,
  start,
  tick,
  r,
  c,
  draw,
  erase,
  guide,
  hardCopy,
  init,
  quit,
};

constexpr std::uint16_t kItemCount = 14;

constexpr std::uint16_t Index(Item item) { return static_cast<std::uint16_t>(item); }

// The rows a run may add: the circuit's resistance and capacitance.
constexpr bool IsCircuitItem(Item item) { return item == Item::r || item == Item::c; }
constexpr std::uint16_t kCircuitItems = 2;

// Which items the form shows: all, or all but the circuit's rows.
struct FormShape {
  bool circuit = false;
  bool operator==(const FormShape&) const = default;
};

constexpr std::uint16_t ShownItemCount(FormShape shape) {
  return shape.circuit ? kItemCount : kItemCount - kCircuitItems;
}
constexpr bool IsShown(Item item, FormShape shape) { return shape.circuit || !IsCircuitItem(item); }
// A shown item's index in the form's table (and so its row below the memo's).
constexpr std::uint16_t FormIndex(Item item, FormShape shape) {
  if (shape.circuit || Index(item) <= Index(Item::r)) return Index(item);
  return static_cast<std::uint16_t>(Index(item) - kCircuitItems);
}
// The item at an index of the form's table, if any.
constexpr std::optional<Item> ItemAtIndex(int index, FormShape shape) {
  if (index < 0 || index >= ShownItemCount(shape)) return std::nullopt;
  if (shape.circuit || index < Index(Item::r)) return static_cast<Item>(index);
  return static_cast<Item>(index + kCircuitItems);
}

// The shape of this run's form, chosen at program start (tarveld::Init).
FormShape Shape();
void SetShape(FormShape shape);
inline std::uint16_t ShownItemCount() { return ShownItemCount(Shape()); }
inline std::uint16_t FormIndex(Item item) { return FormIndex(item, Shape()); }
inline std::optional<Item> ItemAtIndex(int index) { return ItemAtIndex(index, Shape()); }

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

// The form's last text row when it shows so many items, one a row.
constexpr std::uint16_t FormLastRow(std::uint16_t items) {
  return static_cast<std::uint16_t>(kFormLayout.top + items - 1);
}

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

  bool operator==(const ScreenLayout&) const = default;
};

// The lines around a form that ends on formLastRow: the information line on
// the period's row after its value, the reports (which the Guide overwrites
// when shown) from the second row below the form to the readout on the
// screen's last row, and the rows a hard copy blanks among the reports.
constexpr ScreenLayout LayoutBelow(std::uint16_t formLastRow) {
  constexpr std::uint16_t kReadoutRow = platform::kTextRows - 1;
  const auto reportRow = static_cast<std::uint16_t>(formLastRow + 2);
  return {
      .infoColumn = kFormLayout.labelColumns,
      .infoRow = static_cast<std::uint16_t>(kFormLayout.top + 1),
      .reportRow = reportRow,
      .reportRows = static_cast<std::uint16_t>(kReadoutRow - reportRow),
      .guideRow = reportRow,
      .guideLines = 10,
      .blankRow = static_cast<std::uint16_t>(reportRow + 5),
      .blankRows = 3,
      .blankColumns = 24,
      .readoutRow = kReadoutRow,
  };
}

// A rectangle of text cells, first to last row and column.
struct Region {
  int firstRow, lastRow, firstColumn, lastColumn;
};

constexpr bool Apart(Region a, Region b) {
  return a.lastRow < b.firstRow || b.lastRow < a.firstRow || a.lastColumn < b.firstColumn ||
         b.lastColumn < a.firstColumn;
}

// The regions of the screen around a form that ends on formLastRow: the
// head line, the message line, the memo's row, the other items' rows (the
// marker, label and value up to the value column), the information line,
// the reports (27 columns: "nn Vc=-10.000[V] -10.000[V]"), the Guide (to
// column 78) and the readout. The information line's first column holds a
// blank over the period's value, which the form draws again after a Draw;
// the Guide overwrites the reports by design. Whether none of the others
// meet, all lie on the screen, and the blanked rows are report rows.
constexpr bool LayoutFits(std::uint16_t formLastRow) {
  const ScreenLayout l = LayoutBelow(formLastRow);
  const int lastColumn = platform::kTextColumns - 1;
  const int valueColumn = kFormLayout.labelColumns;
  const Region head = {0, 0, 0, lastColumn};
  const Region message = {kFormLayout.messageRow, kFormLayout.messageRow, 0, lastColumn};
  const Region memo = {kFormLayout.top, kFormLayout.top, 0, lastColumn};
  const Region items = {kFormLayout.top + 1, formLastRow, 0, valueColumn};
  const Region info = {l.infoRow, l.infoRow, l.infoColumn + 1, lastColumn};
  const Region reports = {l.reportRow, l.reportRow + l.reportRows - 1, 0, 26};
  const Region guide = {l.guideRow, l.guideRow + l.guideLines - 1, 0, lastColumn - 1};
  const Region readout = {l.readoutRow, l.readoutRow, 0, lastColumn - 1};
  const Region apart[] = {head, message, memo, items, info, reports, readout};
  for (std::size_t i = 0; i < std::size(apart); ++i)
    for (std::size_t j = i + 1; j < std::size(apart); ++j)
      if (!Apart(apart[i], apart[j])) return false;
  for (const Region r : {head, message, memo, items, info, reports, guide, readout})
    if (r.firstRow > r.lastRow || r.lastRow >= platform::kTextRows) return false;
  const bool guideApart = Apart(guide, head) && Apart(guide, message) && Apart(guide, memo) &&
                          Apart(guide, items) && Apart(guide, info) && Apart(guide, readout);
  const bool blankInReports = l.blankRow >= reports.firstRow &&
                              l.blankRow + l.blankRows - 1 <= reports.lastRow &&
                              l.blankColumns - 1 <= reports.lastColumn;
  return guideApart && blankInReports && l.infoRow >= items.firstRow && l.infoRow <= items.lastRow;
}

// The layout of each shape of the form, and of this run's.
constexpr ScreenLayout LayoutOf(FormShape shape) {
  return LayoutBelow(FormLastRow(ShownItemCount(shape)));
}
inline constexpr ScreenLayout kScreenLayout = LayoutOf({});  // without the circuit's rows
static_assert(LayoutFits(FormLastRow(ShownItemCount({}))), "the screen's regions overlap");
static_assert(LayoutFits(FormLastRow(ShownItemCount({.circuit = true}))),
              "the screen's regions overlap with the circuit's rows");
const ScreenLayout& Layout();

// The text row an item is shown on.
inline std::uint16_t ScreenRow(Item item) { return kFormLayout.top + FormIndex(item); }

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
// "start", "tick", "r", "c", "draw", "erase", "guide", "hardcopy", "init",
// "quit").
std::optional<Item> ItemNamed(const std::string& name);
const char* ItemName(Item item);

// The key-script text that moves the marker from one item to another
// ("<Down>" or "<Up>" repeated; empty when they are the same).
// ("<Down>" or "<Up>" repeated; empty when they are the same), in a form of
// that shape (by default this run's).
std::string KeysTo(Item from, Item to, FormShape shape);
inline std::string KeysTo(Item from, Item to) { return KeysTo(from, to, Shape()); }
// From the marker's place at program start (the memo).
inline std::string KeysTo(Item to) { return KeysTo(Item::memo, to); }

// The same moves as DOS keys, then Enter: what a keyboard sends to choose
// an item (run a menu item, open a parameter or the memo for editing).
std::vector<platform::Key> KeysToChoose(Item from, Item to);

// A key script with items named in braces ("{period}<Enter>5<Enter>{draw}
// <Enter>"): each "{name}" becomes the keys from the item the marker is on
// to that one, the marker starting on from. None when a name is unknown or
// not shown in a form of that shape, or a brace is not closed.
std::optional<std::string> ExpandItemKeys(std::string_view script, Item from, FormShape shape);
inline std::optional<std::string> ExpandItemKeys(std::string_view script, Item from = Item::memo) {
  return ExpandItemKeys(script, from, Shape());
}

}  // namespace tarveld

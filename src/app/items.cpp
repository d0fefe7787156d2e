// The form's items by name and the keys that reach them.
#include "app/items.h"

#include <iterator>

#include "app/tarveld.h"
#include "textscreen/winat.h"

namespace tarveld {

namespace {

// The memo's and the menu items' names (the parameters' are in their table).
constexpr const char* kMemoName = "memo";
// Order must follow the enum from draw to quit, because ItemName indexes this array by an item's
// distance from draw: guide is 10 - 8 = 2, the third name. The script spelling is all lower case,
// as in "hardcopy".
constexpr const char* kMenuNames[] = {"draw", "erase", "guide", "hardcopy", "init", "quit"};
// Catches a menu item added without a name, which would make ItemName read past the array: 14
// items less the 8 before draw leaves 6. It checks the count only, not the order.
static_assert(std::size(kMenuNames) == kItemCount - Index(Item::draw));

}  // namespace

namespace {

// This run's shape: the only state of the items, chosen at program start.
FormShape gShape;

// Indexed by FormShape::circuit: element 0 is the 12-item form, whose last row is 13, and element
// 1 the 14-item form, whose last row is 15. Both are worked out at compile time.
constexpr ScreenLayout kLayouts[2] = {LayoutOf({}), LayoutOf({.circuit = true})};

}  // namespace

// The one-argument helpers in items.h (ShownItemCount, FormIndex, ItemAtIndex) read the shape
// through here, so a change of shape moves rows and indices for every later call.
FormShape Shape() { return gShape; }
void SetShape(FormShape shape) { gShape = shape; }

// The reference is to a constant table and stays valid, but it keeps naming the old shape's layout
// if SetShape is called afterwards.
const ScreenLayout& Layout() { return kLayouts[gShape.circuit ? 1 : 0]; }

// Rows above the memo give a negative index and rows below the form one past the shown count;
// ItemAtIndex turns both into nullopt. Row 2 is index 0, the memo.
std::optional<Item> ItemAtRow(int row) { return ItemAtIndex(row - kFormLayout.top); }

ColumnSpan ItemColumns(Item item) {
  const std::uint16_t left = kFormLayout.left;
  // The memo takes columns 0 to the screen's last; the other items end at 0 + 24 - 2 = 22.
  if (item == Item::memo) return {left, platform::kTextColumns - 1};
  // The values end two columns before the next item column would start.
  return {left, static_cast<std::uint16_t>(left + kFormLayout.spacing - 2)};
}

// The row picks the item and the column only confirms it, so on row 3 column 22 is still the
// period while column 23 is nothing. Both ends of the span count as inside.
std::optional<Item> ItemAt(int column, int row) {
  const std::optional<Item> item = ItemAtRow(row);
  if (!item) return std::nullopt;
  const ColumnSpan span = ItemColumns(*item);
  if (column < span.first || column > span.last) return std::nullopt;
  return item;
}

// Complements EditedItem: this one answers only while the loop awaits a choice, that one only
// while it does not, so at most one of them holds an item at a time.
std::optional<Item> ChoosingAt() {
  if (!winat::AwaitingChoice()) return std::nullopt;
  return ItemAtIndex(winat::CurrentItem());
}

std::optional<Item> EditedItem() {
  // An editable item leaves the selection loop only to be edited.
  const std::uint16_t i = winat::CurrentItem();
  // The order matters: the index is checked against the shown rows before RowEditable is asked
  // about it. A row that is not editable, reached while the loop is not waiting, means an action
  // is running and not an edit.
  if (winat::AwaitingChoice() || i >= ShownItemCount() || !winat::RowEditable(i)) {
    return std::nullopt;
  }
  return ItemAtIndex(i);
}

// Goes through ItemName, so both directions share one set of names. The match is exact, including
// case, and it also finds r and c when the form hides them; callers check IsShown themselves, as
// ExpandItemKeys does.
std::optional<Item> ItemNamed(const std::string& name) {
  for (std::uint16_t i = 0; i < kItemCount; ++i)
    if (name == ItemName(static_cast<Item>(i))) return static_cast<Item>(i);
  return std::nullopt;
}

const char* ItemName(Item item) {
  if (item == Item::memo) return kMemoName;
  // The parameters keep their names in their own table; what has neither returned here nor above
  // is taken to be a menu item, for which the subtraction below gives 0 to 5.
  if (const Parameter* p = ParameterOf(item)) return p->name;
  return kMenuNames[Index(item) - Index(Item::draw)];
}

// Both items must be shown in the given shape, since a hidden item has no row of its own: without
// the circuit FormIndex gives r the same 6 as draw. From memo to draw takes 6 <Down> in that form
// and 8 with the circuit's rows. At most one of the loops runs.
std::string KeysTo(Item from, Item to, FormShape shape) {
  const int a = FormIndex(from, shape), b = FormIndex(to, shape);
  std::string keys;
  for (int i = a; i < b; ++i) keys += "<Down>";
  for (int i = a; i > b; --i) keys += "<Up>";
  return keys;
}

// Counts in this run's shape, unlike KeysTo, which can be given another. When both items are the
// same, the result is Enter alone.
std::vector<platform::Key> KeysToChoose(Item from, Item to) {
  const int a = FormIndex(from), b = FormIndex(to);
  std::vector<platform::Key> keys;
  // Arrow keys have no character, so the first field is 0 and the scan code tells them apart;
  // Enter below is the reverse, a character with scan code 0.
  for (int i = a; i < b; ++i) keys.push_back({0, platform::scan::kDown});
  for (int i = a; i > b; --i) keys.push_back({0, platform::scan::kUp});
  keys.push_back({0x0D, 0});
  return keys;
}

// Copies the text between braces unchanged and replaces each brace by the moves from the last
// named item. In the 12-item form, "{period}<Enter>5<Enter>{draw}" from the memo gives one <Down>,
// the text as it stands, then five <Down> (index 1 to 6). An empty script gives an empty string,
// not nullopt.
std::optional<std::string> ExpandItemKeys(std::string_view script, Item from, FormShape shape) {
  std::string keys;
  Item at = from;
  for (std::size_t i = 0; i < script.size();) {
    const std::size_t open = script.find('{', i);
    // With no further brace, open is npos and open - i is a huge count, which substr cuts to the
    // rest of the script; the copy must therefore come before the break. A '}' without an opening
    // brace is copied as ordinary text.
    keys += script.substr(i, open - i);
    if (open == std::string_view::npos) break;
    const std::size_t close = script.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::optional<Item> to =
        ItemNamed(std::string(script.substr(open + 1, close - open - 1)));
    // The shape is checked here because ItemNamed also finds hidden items, for which KeysTo would
    // count to another item's row.
    if (!to || !IsShown(*to, shape)) return std::nullopt;
    keys += KeysTo(at, *to, shape);
    // Only braces move this position. Arrows written out in the plain text are copied but not
    // counted, so the next brace still starts from the last named item.
    at = *to;
    i = close + 1;
  }
  return keys;
}

}  // namespace tarveld

// The form's items by name: their rows and the key scripts that reach them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/items.h"

namespace {

using tarveld::Item;

// Checks how the form's items map to rows, names and key scripts. KeysTo gives the arrow keys
// between two items, and ExpandItemKeys puts such keys in place of each {name} in a script.
std::string Downs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<Down>";
  return keys;
}

TEST(Items, KeysBetweenItemsAndNamedScripts) {
  EXPECT_EQ(tarveld::KeysTo(Item::angle), "<Down><Down>");
  EXPECT_EQ(tarveld::KeysTo(Item::tick, Item::period), "<Up><Up><Up><Up>");
  EXPECT_EQ(tarveld::KeysTo(Item::draw, Item::draw), "");
  struct Case {
    const char* script;
    std::optional<std::string> keys;
  } const cases[] = {
      {"", ""},
      {"abc<Enter>", "abc<Enter>"},
      // The marker is followed from one named item to the next.
      {"{period}<Enter>5<Enter>{end}<Enter>{period}",
       "<Down><Enter>5<Enter><Down><Down><Enter><Up><Up>"},
      {"{memo}{quit}", Downs(tarveld::ShownItemCount() - 1)},
      {"{Draw}", std::nullopt},
      {"{draw", std::nullopt},
      {"{}", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tarveld::ExpandItemKeys(c.script), c.keys) << c.script;
}

// The form's shape for a test, and back to the one without the circuit's
// rows after it.
struct Shaped {
  explicit Shaped(bool circuit) { tarveld::SetShape({.circuit = circuit}); }
  ~Shaped() { tarveld::SetShape({}); }
};

TEST(Items, RowsAndNamesGoBothWays) {
  for (const bool circuit : {false, true}) {
    const Shaped shape(circuit);
    std::uint16_t shown = 0;
    for (std::uint16_t i = 0; i < tarveld::kItemCount; ++i) {
      const auto item = static_cast<Item>(i);
      EXPECT_EQ(tarveld::ItemNamed(tarveld::ItemName(item)), item);
      if (!tarveld::IsShown(item, tarveld::Shape())) continue;
      EXPECT_EQ(tarveld::ScreenRow(item), tarveld::kFormLayout.top + shown) << i;
      EXPECT_EQ(tarveld::ItemAtRow(tarveld::ScreenRow(item)), item);
      ++shown;
    }
    EXPECT_EQ(shown, tarveld::ShownItemCount());
    EXPECT_EQ(tarveld::ItemAtRow(tarveld::kFormLayout.top - 1), std::nullopt);
    EXPECT_EQ(tarveld::ItemAtRow(tarveld::kFormLayout.top + shown), std::nullopt);
  }
}

// The circuit's rows stand between the time tick and Draw, and only a form
// that shows them can be moved to them.
TEST(Items, TheCircuitsRowsAreReachedOnlyWhereShown) {
  const tarveld::FormShape plain{}, circuit{.circuit = true};
  EXPECT_EQ(tarveld::KeysTo(Item::tick, Item::draw, plain), "<Down>");
  EXPECT_EQ(tarveld::KeysTo(Item::tick, Item::draw, circuit), "<Down><Down><Down>");
  EXPECT_EQ(tarveld::KeysTo(Item::quit, Item::c, circuit), "<Up><Up><Up><Up><Up><Up>");
  EXPECT_EQ(tarveld::ExpandItemKeys("{r}", Item::memo, plain), std::nullopt);
  EXPECT_EQ(tarveld::ExpandItemKeys("{r}<Enter>4<Enter>{draw}", Item::memo, circuit),
            Downs(6) + "<Enter>4<Enter><Down><Down>");
}

}  // namespace

namespace {

// The program's lines follow the form: they move down with a longer form,
// and the layout check refuses a form that would reach them or the screen's
// end.
TEST(Items, TheScreenLayoutFollowsTheFormsLastRow) {
  const std::uint16_t last = tarveld::FormLastRow(tarveld::ShownItemCount({}));
  EXPECT_EQ(last, tarveld::ScreenRow(Item::quit));
  EXPECT_EQ(tarveld::kScreenLayout, tarveld::LayoutBelow(last));
  EXPECT_EQ(tarveld::Layout(), tarveld::kScreenLayout);
  // With the circuit's two rows everything below the form moves down by two.
  const Shaped shape(true);
  const tarveld::ScreenLayout& longer = tarveld::Layout();
  EXPECT_EQ(tarveld::FormLastRow(tarveld::ShownItemCount()), tarveld::ScreenRow(Item::quit));
  EXPECT_EQ(longer.reportRow, tarveld::kScreenLayout.reportRow + 2);
  EXPECT_EQ(longer.guideRow, tarveld::kScreenLayout.guideRow + 2);
  EXPECT_EQ(longer.blankRow, tarveld::kScreenLayout.blankRow + 2);
  EXPECT_EQ(longer.readoutRow, tarveld::kScreenLayout.readoutRow);
  EXPECT_EQ(longer.reportRow + longer.reportRows, longer.readoutRow);
  // The Guide's ten lines no longer fit above the readout.
  EXPECT_FALSE(tarveld::LayoutFits(last + 6));
}

}  // namespace

// The form's items by name: their rows and the key scripts that reach them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/items.h"

namespace {

using tarveld::Item;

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
      {"{memo}{quit}", Downs(tarveld::kLastItem)},
      {"{Draw}", std::nullopt},
      {"{draw", std::nullopt},
      {"{}", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tarveld::ExpandItemKeys(c.script), c.keys) << c.script;
}

TEST(Items, RowsAndNamesGoBothWays) {
  for (std::uint16_t i = 0; i < tarveld::kItemCount; ++i) {
    const auto item = static_cast<Item>(i);
    EXPECT_EQ(tarveld::ItemAtRow(tarveld::ScreenRow(item)), item);
    EXPECT_EQ(tarveld::ItemNamed(tarveld::ItemName(item)), item);
  }
  EXPECT_EQ(tarveld::ItemAtRow(tarveld::kFormLayout.top - 1), std::nullopt);
  EXPECT_EQ(tarveld::ItemAtRow(tarveld::kFormLayout.top + tarveld::kItemCount), std::nullopt);
}

}  // namespace

namespace {

// The program's lines follow the form: they move down with a longer form,
// and the layout check refuses a form that would reach them or the screen's
// end.
TEST(Items, TheScreenLayoutFollowsTheFormsLastRow) {
  const std::uint16_t last = tarveld::FormLastRow(tarveld::kItemCount);
  EXPECT_EQ(last, tarveld::ScreenRow(Item::quit));
  EXPECT_EQ(tarveld::kScreenLayout, tarveld::LayoutBelow(last));
  const tarveld::ScreenLayout longer = tarveld::LayoutBelow(last + 2);
  EXPECT_EQ(longer.reportRow, tarveld::kScreenLayout.reportRow + 2);
  EXPECT_EQ(longer.guideRow, tarveld::kScreenLayout.guideRow + 2);
  EXPECT_EQ(longer.readoutRow, tarveld::kScreenLayout.readoutRow);
  EXPECT_EQ(longer.reportRow + longer.reportRows, longer.readoutRow);
  EXPECT_TRUE(tarveld::LayoutFits(last + 2));
  // The Guide's ten lines no longer fit above the readout.
  EXPECT_FALSE(tarveld::LayoutFits(last + 6));
}

}  // namespace

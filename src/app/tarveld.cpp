// The circuit's parameters: defaults, the form table that edits them, and reading it back.
#include "app/tarveld.h"

#include "app/sjis.h"
#include "textscreen/winat.h"

namespace tarveld {

ParameterSet params;

namespace {

struct NumericRow {
  Item item;
  const char* label;
  double value, min, max;
  const char* caption;
  bool captionIsHelp;  // the period row keeps its caption as its help text
};

constexpr NumericRow kNumericRows[] = {
    {Item::period, "周期[ms]", 2.0, 0.0, 1000.0, "周期", true},
    {Item::angle, "導通角[deg]", 180.0, 0.0, 360.0, "導通角", false},
    {Item::end, "計算時間終了[ms]", 13.0, 0.0, 1000.0, "計算時間", false},
    {Item::start, "計算時間開始[ms]", 0.0, 0.0, 1000.0, "計算時間", false},
    {Item::tick, "時間軸目盛[ms]", 2.0, 0.0, 1000.0, "時間軸の目盛り", false},
};

struct MenuRow {
  Item item;
  const char* label;
  const char* caption;
};

// In the order the table is filled.
constexpr MenuRow kMenuRows[] = {
    {Item::guide, "Guide", "概要"},         {Item::draw, "Draw", "図を描く"},
    {Item::erase, "Erase", "図を消す"},     {Item::hardCopy, "HardCopy", ""},
    {Item::init, "Init", "データを初期化"}, {Item::quit, "Quit", "終了"},
};

// Columns from the marker to the last of a value.
constexpr std::uint16_t kMemoValueColumn = 18;
constexpr std::uint16_t kValueColumn = 22;  // numbers and menu captions

}  // namespace

void Init() {
  params = ParameterSet{};
  winat::SetLastItem(kLastItem);
  BuildFieldTable(true);
}

void BuildFieldTable(bool withMemo) {
  char text[101];
  if (withMemo) {
    app::SetSjis("memo", text);
    winat::SetTextRow(Index(Item::memo), text, kMemoValueColumn);
  }
  for (const NumericRow& row : kNumericRows) {
    app::SetSjis(row.label, text);
    winat::SetRealRow(Index(row.item), text, row.value, row.min, row.max, kValueColumn);
    app::SetSjis(row.caption, text);
    if (row.captionIsHelp) {
      winat::SetRowHelp(Index(row.item), text);
    } else {
      winat::SetRowCaption(Index(row.item), text);
    }
  }
  for (const MenuRow& row : kMenuRows) {
    char caption[101];
    app::SetSjis(row.label, text);
    app::SetSjis(row.caption, caption);
    winat::SetMenuRow(Index(row.item), text, caption, kValueColumn);
  }
}

namespace {

Real ItemValue(Item item) { return winat::RowValue(Index(item)); }

}  // namespace

void UpdateParameters() {
  const platform::ConstText memo = winat::RowText(Index(Item::memo));
  static_assert(sizeof params.memo == 101);
  platform::TextCopy(memo, params.memo);
  params.period = ItemValue(Item::period) / 1000;
  params.calcStart = ItemValue(Item::start) / 1000;
  params.calcEnd = ItemValue(Item::end) / 1000;
  params.timeScale = ItemValue(Item::tick) / 1000;
  params.conductionAngle = ItemValue(Item::angle);
  params.hardCopyMargin = 5;
}

}  // namespace tarveld

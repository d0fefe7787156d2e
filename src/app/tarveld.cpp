// The circuit's parameters: defaults, the form table that edits them, and reading it back.
#include "app/tarveld.h"

#include "app/sjis.h"
#include "support/realconv.h"
#include "textscreen/winat.h"

namespace tarveld {

ParameterSet params;

namespace {

struct NumericRow {
  int index;
  const char* unit;
  const char* label;
  double value, min, max;
  const char* caption;
  bool captionIsHelp;  // the period row keeps its caption as its help text
};

constexpr NumericRow kNumericRows[] = {
    {1, "ms", "周期[ms]", 2.0, 0.0, 1000.0, "周期", true},
    {2, "deg", "導通角[deg]", 180.0, 0.0, 360.0, "導通角", false},
    {3, "ms", "計算時間終了[ms]", 13.0, 0.0, 1000.0, "計算時間", false},
    {4, "ms", "計算時間開始[ms]", 0.0, 0.0, 1000.0, "計算時間", false},
    {5, "ms", "時間軸目盛[ms]", 2.0, 0.0, 1000.0, "時間軸の目盛り", false},
};

struct MenuRow {
  int index;
  const char* label;
  const char* caption;
};

// In the order the table is filled.
constexpr MenuRow kMenuRows[] = {
    {8, "Guide", "概要"}, {6, "Draw", "図を描く"},        {7, "Erase", "図を消す"},
    {9, "HardCopy", ""},  {10, "Init", "データを初期化"}, {11, "Quit", "終了"},
};

}  // namespace

void Init() {
  params = ParameterSet{};
  winat::state.lastItem = kLastItem;
  BuildFieldTable(true);
}

void BuildFieldTable(bool withMemo) {
  auto& items = winat::state.formItems;
  for (int i = 1; i <= winat::state.lastItem; ++i) {
    winat::FormItem& r = items[i];
    platform::TextCopy("xxx", r.label);
    r.kind = winat::realItem;
    r.realValue = i;
    r.text[0] = '\0';
    r.help[0] = '\0';
    r.valueColumn = 22;
    r.editable = true;
    r.menuItem = false;
  }
  for (int i = 8; i <= 11; ++i) items[i].menuItem = true;
  if (withMemo) {
    winat::FormItem& r = items[0];
    platform::TextCopy("memo", r.label);
    r.kind = winat::textItem;
    r.text[0] = '\0';
    r.valueColumn = 18;
    r.editable = true;
  }
  for (const NumericRow& row : kNumericRows) {
    winat::FormItem& r = items[row.index];
    app::SetSjis(row.label, r.label);
    r.realValue = row.value;
    r.realMin = row.min;
    r.realMax = row.max;
    char caption[101];
    app::SetSjis(row.caption, caption);
    winat::SetItemText(row.captionIsHelp ? platform::Text(r.help) : platform::Text(r.text),
                       caption);
  }
  for (const MenuRow& row : kMenuRows) {
    winat::FormItem& r = items[row.index];
    app::SetSjis(row.label, r.label);
    r.kind = winat::textItem;
    char caption[101];
    app::SetSjis(row.caption, caption);
    winat::SetItemText(r.text, caption);
    r.editable = false;
    r.menuItem = true;
  }
}

std::optional<NumberLimits> LimitsOf(Item item) {
  for (const NumericRow& row : kNumericRows)
    if (row.index == Index(item)) return NumberLimits{row.min, row.max, row.unit};
  return std::nullopt;
}

bool ReadTypedNumber(Item item, const std::string& text, double& value) {
  const std::optional<NumberLimits> limits = LimitsOf(item);
  if (!limits || text.empty()) return false;
  bool ok;
  realconv::StringToReal(platform::ConstText(text.c_str(), text.size() + 1), value, ok);
  return ok && limits->min <= value && value <= limits->max;
}

namespace {

Real ItemValue(std::size_t index) { return winat::state.formItems[index].realValue; }

}  // namespace

void UpdateParameters() {
  const auto& items = winat::state.formItems;
  if (items[0].text[0] == '\0') {
    params.memo[0] = '\0';
  } else {
    static_assert(sizeof params.memo == sizeof items[0].text);
    for (std::size_t i = 0; i < sizeof params.memo; ++i) params.memo[i] = items[0].text[i];
  }
  params.period = ItemValue(1) / 1000;
  params.calcStart = ItemValue(4) / 1000;
  params.calcEnd = ItemValue(3) / 1000;
  params.timeScale = ItemValue(5) / 1000;
  params.conductionAngle = ItemValue(2);
  params.hardCopyMargin = 5;
}

}  // namespace tarveld

// The circuit's parameters: defaults, the form table that edits them, and reading it back.
#include "app/tarveld.h"

#include "app/texts.h"
#include "support/realconv.h"
#include "textscreen/winat.h"

namespace tarveld {

ParameterSet params;

namespace {

// In the order the table is filled.
constexpr Item kMenuRows[] = {Item::guide,    Item::draw, Item::erase,
                              Item::hardCopy, Item::init, Item::quit};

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
    platform::TextCopy(texts::Get(texts::Label(Item::memo)), r.label);
    r.kind = winat::textItem;
    r.text[0] = '\0';
    r.valueColumn = 18;
    r.editable = true;
  }
  for (const ParameterRow& row : kParameterRows) {
    winat::FormItem& r = items[Index(row.item)];
    platform::TextCopy(texts::Get(texts::Label(row.item)), r.label);
    r.realValue = row.value;
    r.realMin = row.min;
    r.realMax = row.max;
    winat::SetItemText(row.captionIsHelp ? platform::Text(r.help) : platform::Text(r.text),
                       texts::Get(texts::Caption(row.item)));
  }
  for (const Item item : kMenuRows) {
    winat::FormItem& r = items[Index(item)];
    platform::TextCopy(texts::Get(texts::Label(item)), r.label);
    r.kind = winat::textItem;
    winat::SetItemText(r.text, texts::Get(texts::Caption(item)));
    r.editable = false;
    r.menuItem = true;
  }
}

std::optional<NumberLimits> LimitsOf(Item item) {
  for (const ParameterRow& row : kParameterRows)
    if (row.item == item) return NumberLimits{row.min, row.max, row.unit};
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

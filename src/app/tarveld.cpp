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
  if (withMemo) {
    winat::SetTextRow(Index(Item::memo), texts::Label(Item::memo), kMemoValueColumn);
  }
  for (const Parameter& p : kParameters) {
    const std::uint16_t i = Index(p.item);
    winat::SetRealRow(i, texts::Label(p.item), p.value, p.min, p.max, kValueColumn);
    if (p.captionIsHelp) {
      winat::SetRowHelp(i, texts::Caption(p.item));
    } else {
      winat::SetRowCaption(i, texts::Caption(p.item));
    }
  }
  for (const Item item : kMenuRows) {
    winat::SetMenuRow(Index(item), texts::Label(item), texts::Caption(item), kValueColumn);
  }
}

std::optional<NumberLimits> LimitsOf(Item item) {
  if (const Parameter* p = ParameterOf(item)) return NumberLimits{p->min, p->max, p->unit};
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

using platform::Extended;

Real ItemValue(Item item) { return winat::RowValue(Index(item)); }

}  // namespace

void UpdateParameters() {
  const platform::ConstText memo = winat::RowText(Index(Item::memo));
  static_assert(sizeof params.memo == 101);
  platform::TextCopy(memo, params.memo);
  for (const Parameter& p : kParameters) {
    const Real value = ItemValue(p.item);
    params.*p.field = p.perUnit == 1 ? value : Real(value / Extended(p.perUnit));
  }
  params.hardCopyMargin = 5;
}

ParameterSet Save() { return params; }

void Load(const ParameterSet& saved) { params = saved; }

}  // namespace tarveld

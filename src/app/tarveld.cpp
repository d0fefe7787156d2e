// The circuit's parameters: defaults, the form table that edits them, and reading it back.
#include "app/tarveld.h"

#include <cstdio>
#include <cstring>

#include "app/texts.h"
#include "support/realconv.h"
#include "textscreen/winat.h"

namespace tarveld {

// Carries the circuit's parameters between the form and the rest of the program. Init clears the
// set and fills the form's rows with defaults and captions taken from texts::Get, so the
// language's texts must be loaded first. Edits stay in the form's rows: after Init params holds
// zeros, and it follows the rows only when UpdateParameters runs.
ParameterSet params;

namespace {

// In the order the table is filled.
constexpr Item kMenuRows[] = {Item::guide,    Item::draw, Item::erase,
                              Item::hardCopy, Item::init, Item::quit};

// Columns from the marker to the last of a value.
constexpr std::uint16_t kMemoValueColumn = 18;
constexpr std::uint16_t kValueColumn = 22;  // numbers and menu captions

}  // namespace

void Init(const app::RunConfig& config) {
  params = ParameterSet{};
  SetShape({.circuit = config.circuit});
  winat::SetLastItem(static_cast<std::uint16_t>(ShownItemCount() - 1));
  BuildFieldTable(true);
}

void BuildFieldTable(bool withMemo) {
  if (withMemo) {
    winat::SetTextRow(Index(Item::memo), texts::Label(Item::memo), kMemoValueColumn);
  }
  for (const Parameter& p : kParameters) {
    if (!IsShown(p.item, Shape())) continue;
    const std::uint16_t i = FormIndex(p.item);
    winat::SetRealRow(i, texts::Label(p.item), p.value, FormLimit(p.min), FormLimit(p.max),
                      kValueColumn);
    if (p.captionIsHelp) {
      winat::SetRowHelp(i, texts::Caption(p.item));
    } else {
      winat::SetRowCaption(i, texts::Caption(p.item));
    }
  }
  for (const Item item : kMenuRows) {
    winat::SetMenuRow(FormIndex(item), texts::Label(item), texts::Caption(item), kValueColumn);
  }
}

// A limit as the form reads its own text: one such as 0.001, which no
// double holds, the machine reads (toward zero) a little below it, as it
// reads a typed "0.001"; the row takes what its own text reads as.
double FormLimit(double limit) {
  char text[32];
  {
    const platform::HostRounding host;
    std::snprintf(text, sizeof text, "%.15g", limit);
  }
  double value = limit;
  bool ok = false;
  realconv::StringToReal(platform::ConstText(text, std::strlen(text) + 1), value, ok);
  return ok ? value : limit;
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
  return ok && FormLimit(limits->min) <= value && value <= FormLimit(limits->max);
}

namespace {

using platform::Extended;

Real ItemValue(Item item) { return winat::RowValue(FormIndex(item)); }

// The set's field from the value typed in the parameter's unit.
Real FieldValue(const Parameter& p, Real typed) {
  return p.perUnit == 1 ? typed : Real(typed / Extended(p.perUnit));
}

}  // namespace

void UpdateParameters() {
  const platform::ConstText memo = winat::RowText(FormIndex(Item::memo));
  static_assert(sizeof params.memo == 101);
  platform::TextCopy(memo, params.memo);
  // A row the form does not show keeps its default.
  for (const Parameter& p : kParameters)
    params.*p.field = FieldValue(p, IsShown(p.item, Shape()) ? ItemValue(p.item) : Real(p.value));
  params.hardCopyMargin = 5;
}

ParameterSet Save() { return params; }

void Load(const ParameterSet& saved) { params = saved; }

}  // namespace tarveld

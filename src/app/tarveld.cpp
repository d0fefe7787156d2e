// The circuit's parameters: defaults, the form table that edits them, and reading it back.
#include "app/tarveld.h"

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

void Init() {
  params = ParameterSet{};
  winat::SetLastItem(kLastItem);
  BuildFieldTable(true);
}

void BuildFieldTable(bool withMemo) {
  // Without the memo, a refill resets the numbers but leaves row 0 as it stands.
  if (withMemo) {
    winat::SetTextRow(Index(Item::memo), texts::Get(texts::Label(Item::memo)), kMemoValueColumn);
  }
  for (const ParameterRow& row : kParameterRows) {
    const std::uint16_t i = Index(row.item);
    winat::SetRealRow(i, texts::Get(texts::Label(row.item)), row.value, row.min, row.max,
                      kValueColumn);
    if (row.captionIsHelp) {
      winat::SetRowHelp(i, texts::Get(texts::Caption(row.item)));
    } else {
      winat::SetRowCaption(i, texts::Get(texts::Caption(row.item)));
    }
  }
  for (const Item item : kMenuRows) {
    winat::SetMenuRow(Index(item), texts::Get(texts::Label(item)), texts::Get(texts::Caption(item)),
                      kValueColumn);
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
  // The length counts the closing NUL. The conversion gets value itself, so a caller may use it
  // only when the result is true.
  realconv::StringToReal(platform::ConstText(text.c_str(), text.size() + 1), value, ok);
  // Both limits are included, so a period of 0 ms passes here; a NaN fails the comparisons.
  return ok && limits->min <= value && value <= limits->max;
}

namespace {

Real ItemValue(Item item) { return winat::RowValue(Index(item)); }

}  // namespace

void UpdateParameters() {
  const platform::ConstText memo = winat::RowText(Index(Item::memo));
  static_assert(sizeof params.memo == 101);
  platform::TextCopy(memo, params.memo);
  // The default end time, 13.0 in its row, becomes 0.013 here; the angle is not scaled.
  params.period = ItemValue(Item::period) / 1000;
  params.calcStart = ItemValue(Item::start) / 1000;
  params.calcEnd = ItemValue(Item::end) / 1000;
  params.timeScale = ItemValue(Item::tick) / 1000;
  params.conductionAngle = ItemValue(Item::angle);
  // No row edits the margin, so it is fixed here.
  params.hardCopyMargin = 5;
}

}  // namespace tarveld

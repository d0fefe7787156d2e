// Named parameters as the keys that set them in the form.
#include "frontend/named_params.h"

#include <cstring>
#include <string_view>

#include "app/tarveld.h"
#include "app/texts.h"
#include "platform/arith.h"
#include "platform/encoding.h"
#include "support/fullwidth.h"
#include "support/realconv.h"
#include "support/shortest.h"
#include "textscreen/winat.h"

namespace frontend {

namespace {

using tarveld::Item;

// The shortest number line of the form (after its longest label) holds 62
// characters; what goes beyond would be cut off there.
constexpr std::size_t kNumberChars = 60;
// Counted in Shift-JIS bytes, after conversion: 44 two-byte characters fill the line, though the
// same text takes 132 bytes as three-byte UTF-8.
constexpr std::size_t kMemoBytes = 88;  // the memo's line editor

// Text typed as it is: only '<' means something else in a key script.
std::string AsTyped(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '<' ? std::string("<lt>") : std::string(1, c);
  return out;
}

// The form reads in the machine's rounding, wherever it is asked from.
bool ReadInForm(const std::string& text, double& back) {
  const platform::MachineRounding machine;
  bool ok;
  realconv::StringToReal(platform::ConstText(text.c_str(), text.size() + 1), back, ok);
  return ok;
}

// Percent-encodes byte by byte, so a multi-byte UTF-8 character becomes several %XX groups. A '+'
// is encoded too, since query readers commonly take a bare one for a space: "1e+5" gives "1e%2B5".
void AppendEncoded(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    // Unsigned, because a negative char shifted right would index before the start of kHex.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

}  // namespace

bool NamedParameters::Any() const {
  if (draw) return true;
  // A value that is set but empty counts here, even an empty memo, for which NamedParameterKeys
  // types nothing.
  for (const auto& v : values)
    if (v) return true;
  return false;
}

std::optional<Item> NamedValueItem(const std::string& name) {
  const std::optional<Item> item = tarveld::ItemNamed(name);
  if (!item || (*item != Item::memo && !tarveld::ParameterOf(*item))) return std::nullopt;
  return item;
}

// Returns an empty string on success. Each refusal returns before the store at the end, so p then
// keeps the value it had.
std::string SetNamedValue(NamedParameters& p, Item item, const std::string& given,
                          app::Language language) {
  auto say = [language](const char* key, texts::Fields fields = {}) {
    return texts::PageWord(language, key, fields);
  };
  // A value read as the form reads it: full-width digits as ASCII.
  const std::string text = item == Item::memo ? given : fullwidth::NarrowNumberUtf8(given);
  if (item == Item::memo) {
    // A byte test is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or above
    // and cannot be mistaken for control characters.
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F) return say("reasonControl");
    }
    const std::optional<std::string> sjis = platform::Utf8ToSjis(text);
    if (!sjis) return say("reasonNotSjis");
    if (sjis->size() > kMemoBytes) {
      return say("reasonMemoLong",
                 {{"max", std::to_string(kMemoBytes)}, {"size", std::to_string(sjis->size())}});
    }
  } else {
    const std::optional<tarveld::NumberLimits> limits = tarveld::LimitsOf(item);
    if (!limits) return say("reasonNotAValue");
    if (text.empty()) return say("reasonNoValue");
    if (text.size() > kNumberChars)
      return say("reasonTooLong", {{"max", std::to_string(kNumberChars)}});
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        return say("reasonNotNumber");
    }
    double value;
    // Holds until the end of this branch, so both readings below are made in the machine's
    // rounding.
    const platform::MachineRounding machine;
    // A failed read does not tell why, so the text is read again without the limits: with limits
    // of 0 to 1000, "abc" is no number, while "1200" is one and gets the message that names the
    // limits.
    if (!tarveld::ReadTypedNumber(item, text, value)) {
      bool ok;
      realconv::StringToReal(platform::ConstText(text.c_str(), text.size() + 1), value, ok);
      if (!ok) return say("reasonNotNumber");
      return say("reasonOutside", {{"min", shortest::Text(limits->min)},
                                   {"max", shortest::Text(limits->max)},
                                   {"unit", limits->unit}});
    }
  }
  // The text is kept, not the number read from it, because NamedParameterKeys types it into the
  // form again.
  p.values[tarveld::Index(item)] = text;
  return "";
}

// To be asked before the form's shape is chosen: NamedParameterKeys silently skips a value whose
// row that shape does not show.
bool CircuitNeeded(const NamedParameters& p) {
  for (const tarveld::Parameter& parameter : tarveld::kParameters)
    if (tarveld::IsCircuitItem(parameter.item) && p.values[tarveld::Index(parameter.item)])
      return true;
  return false;
}

// Follows the marker in `at`: each move starts from the item set last, so `at` must change with
// every item whose keys are added. A memo "a<b" gives "<Enter>a<lt>b<Enter>".
std::string NamedParameterKeys(const NamedParameters& p, tarveld::FormShape shape) {
  std::string keys;
  Item at = Item::memo;
  // An empty memo is the memo at start: nothing to type.
  if (p.values[0] && !p.values[0]->empty()) keys += "<Enter>" + AsTyped(*p.values[0]) + "<Enter>";
  // Slot 0 is the memo, handled above. The cast below relies on a slot's number being the value of
  // its Item.
  for (std::uint16_t i = 1; i < p.values.size(); ++i) {
    if (!p.values[i]) continue;
    const auto item = static_cast<Item>(i);
    if (!tarveld::IsShown(item, shape)) continue;
    keys += tarveld::KeysTo(at, item, shape) + "<Enter>" + AsTyped(*p.values[i]) + "<Enter>";
    at = item;
  }
  if (p.draw) {
    keys += tarveld::KeysTo(at, Item::draw, shape) + "<Enter>";
    at = Item::draw;
  }
  // With nothing set, `at` is still the memo and there is no way to go back.
  return keys + tarveld::KeysTo(at, Item::memo, shape);
}

// The deletions come after the Enter that opens the item and before the new text: with oldChars 2
// and text "5", the arrows are followed by "<Enter><Del><Del>5<Enter>". oldChars counts
// characters, not bytes.
std::string ValueKeys(Item from, Item item, const std::string& text, std::size_t oldChars) {
  std::string keys = tarveld::KeysTo(from, item) + "<Enter>";
  for (std::size_t i = 0; i < oldChars; ++i) keys += "<Del>";
  return keys + AsTyped(text) + "<Enter>";
}

NamedParameters CurrentParameters() {
  NamedParameters current;
  for (const tarveld::Parameter& p : tarveld::kParameters) {
    // A hidden row stays unset, which is also how CurrentParameterQuery knows to leave it out.
    if (!tarveld::IsShown(p.item, tarveld::Shape())) continue;
    const double value = winat::RowValue(tarveld::FormIndex(p.item));
    // ReadInForm is handed over as the reader, so a text counts as exact by the form's own
    // conversion and rounding.
    current.values[tarveld::Index(p.item)] = shortest::TextFor(value, ReadInForm);
  }
  const platform::ConstText text = winat::RowText(tarveld::FormIndex(Item::memo));
  // The memo's text ends at its first zero byte, or at the end of the row's text if there is none.
  const std::string memo =
      platform::SjisToUtf8(std::string_view(text.data(), strnlen(text.data(), text.size())));
  if (!memo.empty()) current.values[0] = memo;
  return current;
}

std::string CurrentParameterQuery() {
  const NamedParameters current = CurrentParameters();
  std::string query;
  for (const tarveld::Parameter& p : tarveld::kParameters) {
    // The circuit's rows only where the form shows them.
    const std::optional<std::string>& value = current.values[tarveld::Index(p.item)];
    if (!value) continue;
    if (!query.empty()) query += '&';
    // Names go in unencoded, so a parameter's name must hold only characters that may stand in a
    // query as they are.
    query += p.name;
    query += '=';
    AppendEncoded(query, *value);
  }
  // The memo comes last here, though it is slot 0 and is typed first. Its '&' is unconditional and
  // counts on a parameter having been written before it.
  if (current.values[0]) {
    query += "&memo=";
    AppendEncoded(query, *current.values[0]);
  }
  return query;
}

}  // namespace frontend

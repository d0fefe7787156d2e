// Named parameters (--period 5, ?period=5, ...): the form's values set as a
// user sets them, by the keys a user would type, so that they pass the
// form's own reading and limits. One key script for every front end.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/tarveld.h"

namespace frontend {

struct NamedParameters {
  // By item, the memo and then the parameters: the text to type, as given.
  std::array<std::optional<std::string>, 1 + tarveld::kParameterCount> values;
  bool draw = false;  // Draw after them

  bool Any() const;
  bool operator==(const NamedParameters&) const = default;
};

// The items that take a named value, by the names the command line and the
// page's address use (the items' own names): the memo and the parameters of
// tarveld::kParameters.
std::optional<tarveld::Item> NamedValueItem(const std::string& name);

// Sets item's value from text after the checks the form would make; the
// reason it would refuse it otherwise ("outside 0 to 1000 ms").
// A number must read as one within the item's limits and fit its input
// line; a memo must be printable text that Shift-JIS holds, at most 88 bytes.
// The reason is in the language given (the page's; the command line's English).
std::string SetNamedValue(NamedParameters& p, tarveld::Item item, const std::string& text,
                          app::Language language = app::Language::en);

// The key script that sets them from the program's start: the memo, then
// the numbers in form order, each as <Enter>value<Enter> on its item, then
// Draw's <Enter> if asked; the marker ends back on the memo, where it
// stands at start, so a key script that follows starts as at program start.
// Empty when there is nothing to set.
// A form of that shape: the circuit's rows are there only with
// shape.circuit (which their values need: CircuitNeeded).
std::string NamedParameterKeys(const NamedParameters& p, tarveld::FormShape shape);

// Whether the values set include the circuit's rows (R or C), which imply
// them in the form.
bool CircuitNeeded(const NamedParameters& p);

// The keys that set one item's value as a user types it, with the marker on
// `from`: the arrows to the item, Enter, the text, Enter. A memo's old
// text, oldChars characters, is deleted first (its editing keeps it).
std::string ValueKeys(tarveld::Item from, tarveld::Item item, const std::string& text,
                      std::size_t oldChars = 0);

// The form's current values as named parameters (each number the shortest
// text the form reads back as the same number, the memo in UTF-8 when not
// empty), to set them again in a new run; draw is left FALSE.
NamedParameters CurrentParameters();

// The form's current values as name=value pairs in the order above, each
// value the shortest text the form reads back as the same number (the memo
// in UTF-8, left out when empty; the circuit's rows only when the form shows
// them); the page's "link to this figure".
std::string CurrentParameterQuery();

}  // namespace frontend

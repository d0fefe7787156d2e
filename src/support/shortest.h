// Doubles as the shortest decimal text that reads back as the same double,
// the same text on every target: "." as the decimal point whatever the
// locale, the fixed form unless the exponent form is shorter ("1e-05").
#pragma once

#include <string>

namespace shortest {

// The shortest text that strtod-style reading turns back into value.
std::string Text(double value);

// The shortest text, by the same layout, that readsBack accepts as value
// (another reader, such as the form's own); with 17 digits when none is.
std::string TextFor(double value, bool (*readsBack)(const std::string& text, double value));

}  // namespace shortest

// Doubles as the shortest decimal text that reads back as the same double,
// the same text on every target: "." as the decimal point whatever the
// locale, the fixed form unless the exponent form is shorter ("1e-05").
#pragma once

#include <string>

namespace shortest {

// The shortest text that strtod-style reading turns back into value.
std::string Text(double value);

// The shortest text, by the same layout, that read (another reader, such
// as the form's own, which may take the value only from digits some way
// off the nearest ones) turns back into value; with 17 digits when none of
// up to 19 digits does. read gives FALSE for a text it refuses.
std::string TextFor(double value, bool (*read)(const std::string& text, double& back));

}  // namespace shortest

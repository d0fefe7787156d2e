// Doubles as the shortest decimal text that reads back as the same double,
// the same text on every target: "." as the decimal point whatever the
// locale, the fixed form unless the exponent form is shorter ("1e-05").
#pragma once

#include <string>

namespace shortest {

// The shortest text that strtod-style reading turns back into value. Host
// code: it reads back in the host's rounding, outside the machine's.
std::string Text(double value);

// The shortest of the nearest texts, by the same layout, that read
// (another reader, such as the form's own) turns back into value; when
// none of up to 17 digits does (a reader that may take the value only from
// digits some way off the nearest ones), the shortest other text of up to
// 19 digits that it does; 17 digits when none is. read gives FALSE for a
// text it refuses.
std::string TextFor(double value, bool (*read)(const std::string& text, double& back));

// The value correctly rounded to `digits` significant digits (1 to 17), in
// the same layout without trailing zeros: 0.018999999999999993 to 15
// digits is "0.019".
std::string Significant(double value, int digits);

}  // namespace shortest

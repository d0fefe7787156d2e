// Numbers typed in full width: a Japanese input method (or a key script
// written with one) gives "２．５" for 2.5. A value of the form reads them as
// their ASCII forms; the memo keeps what was typed.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace fullwidth {

// In place, in a Shift-JIS text: the full-width digits, point, plus, minus
// and E (either case) become their ASCII bytes; everything else stays.
void NarrowNumber(platform::Text sjis);

// The same for a UTF-8 text (the minus sign U+2212 counts as a minus).
std::string NarrowNumberUtf8(std::string_view utf8);

}  // namespace fullwidth

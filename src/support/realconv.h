// Real numbers to fixed-width text and typed text back to real numbers.
#pragma once

#include <cstdint>

#include "platform/arith.h"
#include "platform/text.h"

namespace realconv {

// digits >= 0: fixed point with that many decimals (no point for 0);
// digits < 0: floating form with -digits decimals and a three-digit
// exponent. Right-aligned in width. ok FALSE with an empty text when the
// value is not finite or denormal, or needs more than width or the text's
// capacity.
void RealToString(platform::Real value, std::int16_t digits, std::uint16_t width,
                  platform::Text text, bool& ok);

// Parses a number; on failure value is 0.0 and ok FALSE.
void StringToReal(platform::ConstText text, double& value, bool& ok);

}  // namespace realconv

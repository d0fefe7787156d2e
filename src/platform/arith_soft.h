// The machine's extended arithmetic in integers: the 80-bit format of the
// x87 (64-bit mantissa with its integer bit, 15-bit exponent, denormals,
// signed zero), every result rounded toward zero. It is the portable
// implementation of the REAL arithmetic (arith.h) and the reference the
// x87 implementation is checked against, so it is built on every target.
#pragma once

#include <cstdint>

namespace platform::soft {

// The bits of one extended value, as the x87 stores them.
struct X80 {
  std::uint64_t mant = 0;
  std::uint16_t signExp = 0;
  friend bool operator==(const X80&, const X80&) = default;
};

X80 Add(X80 a, X80 b);
X80 Sub(X80 a, X80 b);
X80 Mul(X80 a, X80 b);
X80 Div(X80 a, X80 b);
X80 Sqrt(X80 a);
X80 Neg(X80 a);
X80 Abs(X80 a);

X80 FromDouble(double d);  // exact
double ToDouble(X80 a);    // rounds toward zero; too large gives the largest double
X80 FromInt64(std::int64_t i);
X80 FromUint64(std::uint64_t u);
// Truncates toward zero; a NaN, an infinity or a value outside the 64-bit
// range gives INT64_MIN, as the x87's integer store does.
std::int64_t ToInt64(X80 a);

// -1 less, 0 equal, 1 greater, 2 unordered (a NaN).
int Compare(X80 a, X80 b);

bool IsNaN(X80 a);

__extension__ typedef unsigned __int128 U128;
// The value m x 2^e (m > 0) truncated to the format, as every operation's
// result is.
X80 Truncate(bool neg, U128 m, int e);

}  // namespace platform::soft

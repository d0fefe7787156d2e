// The machine's extended arithmetic in integers: the 80-bit format of the
// x87 (64-bit mantissa with its integer bit, 15-bit exponent, denormals,
// signed zero), every result rounded toward zero. It is the portable
// implementation of the REAL arithmetic (arith.h) and the reference the
// x87 implementation is checked against, so it is built on every target.
//
// The common cases (normal operands and results, a zero operand) are
// inline here on 64-bit words; everything else goes to the exact general
// forms in arith_soft.cpp.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "platform/wide.h"

namespace platform::soft {

// The bits of one extended value, as the x87 stores them.
struct X80 {
  std::uint64_t mant = 0;
  std::uint16_t signExp = 0;
  friend bool operator==(const X80&, const X80&) = default;
};

using wide::U128;

// The general forms, for every operand, each operand as its two words:
// WebAssembly passes a structure through memory, and the values of the
// inline fast paths would then be kept there too.
X80 AddGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
               std::uint32_t bSignExp, bool negateB);
X80 MulGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
               std::uint32_t bSignExp);
X80 DivGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
               std::uint32_t bSignExp);
X80 FromDoubleGeneral(double d);
double ToDoubleGeneral(std::uint64_t mant, std::uint32_t signExp);
std::int64_t ToInt64General(std::uint64_t mant, std::uint32_t signExp);
int CompareGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
                   std::uint32_t bSignExp);

X80 Sqrt(X80 a);

// The value m x 2^e (m > 0) truncated to the format, as every operation's
// result is.
X80 Truncate(bool neg, U128 m, int e);

namespace detail {

constexpr std::uint16_t kSign = 0x8000;
constexpr std::uint32_t kExpAll = 0x7FFF;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint32_t kBias = 16383;

constexpr std::uint32_t Exponent(X80 x) { return x.signExp & kExpAll; }
// A biased exponent from 1 to 0x7FFE and the integer bit set.
constexpr bool Normal(X80 x) {
  return Exponent(x) - 1u < kExpAll - 1u && static_cast<std::int64_t>(x.mant) < 0;
}
constexpr bool IsZero(X80 x) { return x.mant == 0 && Exponent(x) == 0; }
constexpr X80 Make(std::uint64_t mant, std::uint32_t sign, std::uint32_t exponent) {
  return {mant, static_cast<std::uint16_t>(sign | exponent)};
}

[[gnu::always_inline]] inline X80 AddOrSub(X80 a, X80 b, bool negateB) {
  const std::uint32_t bSignExp = b.signExp ^ (negateB ? kSign : 0u);
  if (Normal(a) && Normal(b)) {
    std::uint32_t ea = Exponent(a), eb = Exponent(b);
    std::uint64_t ma = a.mant, mb = b.mant;
    std::uint32_t sa = a.signExp & kSign, sb = bSignExp & kSign;
    if (ea < eb || (ea == eb && ma < mb)) {
      std::swap(ea, eb);
      std::swap(ma, mb);
      std::swap(sa, sb);
    }
    // |a| >= |b|, the exponents d apart.
    const std::uint32_t d = ea - eb;
    if (sa == sb) {
      // The dropped bits of b only lower the exact sum: truncating it is
      // adding b's truncated mantissa.
      if (d >= 64) return Make(ma, sa, ea);
      const std::uint64_t s = ma + (mb >> d);
      if (s >= ma) return Make(s, sa, ea);
      if (ea + 1 < kExpAll) return Make(s >> 1 | kTop, sa, ea + 1);
    } else if (d < 64) {
      // The exact difference (ma : 0) - (mb shifted right by d) in 128 bits.
      const std::uint64_t lo = d == 0 ? 0 : mb << (64 - d);
      const std::uint64_t hi = ma - (mb >> d) - (lo != 0 ? 1 : 0);
      const std::uint64_t rest = 0 - lo;
      if (hi == 0 && rest == 0) return {};  // x - x is +0 toward zero
      if (hi != 0) {
        const auto z = static_cast<std::uint32_t>(std::countl_zero(hi));
        if (z == 0) return Make(hi, sa, ea);
        if (ea > z) return Make(hi << z | rest >> (64 - z), sa, ea - z);
      }
    }
  } else if (Normal(a) && IsZero(b)) {
    return a;
  } else if (IsZero(a) && Normal(b)) {
    return {b.mant, static_cast<std::uint16_t>(bSignExp)};
  }
  return AddGeneral(a.mant, a.signExp, b.mant, b.signExp, negateB);
}

}  // namespace detail

[[gnu::always_inline]] inline X80 Add(X80 a, X80 b) { return detail::AddOrSub(a, b, false); }
[[gnu::always_inline]] inline X80 Sub(X80 a, X80 b) { return detail::AddOrSub(a, b, true); }

[[gnu::always_inline]] inline X80 Mul(X80 a, X80 b) {
  using namespace detail;
  const std::uint32_t sign = (a.signExp ^ b.signExp) & kSign;
  if (Normal(a) && Normal(b)) {
    std::uint64_t hi = 0, lo = 0;
    wide::MulWide(a.mant, b.mant, hi, lo);
    // The product's top bit is bit 127 or 126. (Shifted without a branch:
    // which one it is, is as good as random.)
    const auto low = static_cast<std::uint32_t>(hi >> 63) ^ 1u;
    const std::int32_t e = static_cast<std::int32_t>(Exponent(a) + Exponent(b) - (kBias - 1) - low);
    hi = hi << low | (lo >> 63 & low);
    if (static_cast<std::uint32_t>(e) - 1u < kExpAll - 1u) {
      return Make(hi, sign, static_cast<std::uint32_t>(e));
    }
  } else if ((Normal(a) || IsZero(a)) && (Normal(b) || IsZero(b))) {
    return Make(0, sign, 0);  // a zero factor
  }
  return MulGeneral(a.mant, a.signExp, b.mant, b.signExp);
}

[[gnu::always_inline]] inline X80 Div(X80 a, X80 b) {
  using namespace detail;
  const std::uint32_t sign = (a.signExp ^ b.signExp) & kSign;
  if (Normal(a) && Normal(b)) {
    // The mantissas' quotient has 65 bits when a's is the larger (its top
    // bit then known), else 64.
    std::int32_t e = static_cast<std::int32_t>(Exponent(a)) -
                     static_cast<std::int32_t>(Exponent(b)) + static_cast<std::int32_t>(kBias);
    // (One division for both cases, chosen without a branch: which one it
    // is, is as good as random.)
    const bool larger = a.mant >= b.mant;
    std::uint64_t rem = 0;
    const std::uint64_t digits = wide::DivWide(a.mant - (larger ? b.mant : 0), 0, b.mant, rem);
    const std::uint64_t q = larger ? (digits >> 1 | kTop) : digits;
    e -= larger ? 0 : 1;
    if (static_cast<std::uint32_t>(e) - 1u < kExpAll - 1u) {
      return Make(q, sign, static_cast<std::uint32_t>(e));
    }
  } else if (IsZero(a) && Normal(b)) {
    return Make(0, sign, 0);
  }
  return DivGeneral(a.mant, a.signExp, b.mant, b.signExp);
}

inline X80 Neg(X80 a) { return {a.mant, static_cast<std::uint16_t>(a.signExp ^ detail::kSign)}; }
inline X80 Abs(X80 a) { return {a.mant, static_cast<std::uint16_t>(a.signExp & ~detail::kSign)}; }

inline bool IsNaN(X80 a) {
  return detail::Exponent(a) == detail::kExpAll && a.mant != detail::kTop;
}

// Exact.
[[gnu::always_inline]] inline X80 FromDouble(double d) {
  std::uint64_t bits;
  __builtin_memcpy(&bits, &d, 8);
  const auto be = static_cast<std::uint32_t>((bits >> 52) & 0x7FF);
  if (be - 1u < 0x7FEu) {
    return detail::Make(detail::kTop | bits << 11, static_cast<std::uint32_t>(bits >> 48) & 0x8000,
                        be - 1023 + detail::kBias);
  }
  return FromDoubleGeneral(d);
}

// Rounds toward zero; too large gives the largest double.
[[gnu::always_inline]] inline double ToDouble(X80 a) {
  const std::uint32_t be = detail::Exponent(a);
  if (be - (detail::kBias - 1022) < 2046u && static_cast<std::int64_t>(a.mant) < 0) {
    const std::uint64_t bits = static_cast<std::uint64_t>(a.signExp >> 15) << 63 |
                               static_cast<std::uint64_t>(be - detail::kBias + 1023) << 52 |
                               (a.mant >> 11 & ((std::uint64_t{1} << 52) - 1));
    double d;
    __builtin_memcpy(&d, &bits, 8);
    return d;
  }
  return ToDoubleGeneral(a.mant, a.signExp);
}

inline X80 FromUint64(std::uint64_t u) {
  if (u == 0) return {};
  const int z = std::countl_zero(u);
  return detail::Make(u << z, 0, detail::kBias + 63 - static_cast<std::uint32_t>(z));
}

inline X80 FromInt64(std::int64_t i) {
  const auto u = static_cast<std::uint64_t>(i);
  X80 x = FromUint64(i < 0 ? 0 - u : u);
  if (i < 0) x.signExp |= detail::kSign;
  return x;
}

// Truncates toward zero; a NaN, an infinity or a value outside the 64-bit
// range gives INT64_MIN, as the x87's integer store does.
[[gnu::always_inline]] inline std::int64_t ToInt64(X80 a) {
  using namespace detail;
  if (Normal(a)) {
    const std::uint32_t be = Exponent(a);
    if (be < kBias) return 0;
    if (be < kBias + 63) {
      const std::uint64_t m = a.mant >> (kBias + 63 - be);
      return static_cast<std::int64_t>((a.signExp & kSign) != 0 ? 0 - m : m);
    }
  } else if (IsZero(a)) {
    return 0;
  }
  return ToInt64General(a.mant, a.signExp);
}

// -1 less, 0 equal, 1 greater, 2 unordered (a NaN).
[[gnu::always_inline]] inline int Compare(X80 a, X80 b) {
  using namespace detail;
  // Normal values and zeros order as (sign, exponent, mantissa).
  if ((Normal(a) || IsZero(a)) && (Normal(b) || IsZero(b))) {
    const bool za = a.mant == 0, zb = b.mant == 0;
    if (za && zb) return 0;
    const bool na = !za && (a.signExp & kSign) != 0, nb = !zb && (b.signExp & kSign) != 0;
    if (na != nb) return na ? -1 : 1;
    const std::uint32_t ea = Exponent(a), eb = Exponent(b);
    const int c =
        ea != eb ? (ea < eb ? -1 : 1) : (a.mant == b.mant ? 0 : (a.mant < b.mant ? -1 : 1));
    return na ? -c : c;
  }
  return CompareGeneral(a.mant, a.signExp, b.mant, b.signExp);
}

}  // namespace platform::soft

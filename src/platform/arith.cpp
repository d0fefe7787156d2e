#include "platform/arith.h"

#include <bit>
#include <cfenv>
#include <cstdint>

namespace platform {

void InitArithmetic() {
#ifdef TARVEL_X87_ARITHMETIC
  std::fesetround(FE_TOWARDZERO);
#endif
}

namespace {

// pi / 2 in three parts; the first two have few enough bits that k times
// them is exact for the quadrant numbers k the system meets.
const Extended kHalfPi1 = 1.57079632673412561417e+00;  // 33 bits
const Extended kHalfPi2 = 6.07710050630396597660e-11;  // 33 bits
const Extended kHalfPi3 = 2.02226624879595063154e-21;
const Extended kTwoOverPi = 0.63661977236758134307553505349006;

}  // namespace

Extended Sin(Extended x) {
  if (!IsFinite(x)) return x - x;
  const Extended half = x < 0.0 ? Extended(-0.5) : Extended(0.5);
  const std::int64_t k = TruncInt64(x * kTwoOverPi + half);
  const Extended kk = k;
  const Extended r = ((x - kk * kHalfPi1) - kk * kHalfPi2) - kk * kHalfPi3;
  const Extended z = r * r;
  // sin r = r (1 - z/(2 3) (1 - z/(4 5) (...))), cos r = 1 - z/(1 2) (...).
  Extended p = 1.0;
  Extended s;
  if ((k & 1) == 0) {
    for (int n = 27; n >= 3; n -= 2) p = 1.0 - z / Extended(n * (n - 1)) * p;
    s = r * p;
  } else {
    for (int n = 26; n >= 2; n -= 2) p = 1.0 - z / Extended(n * (n - 1)) * p;
    s = p;
  }
  return (k & 2) != 0 ? -s : s;
}

namespace {

using soft::U128;
using soft::X80;

constexpr U128 Wide(std::uint64_t hi, std::uint64_t lo) { return static_cast<U128>(hi) << 64 | lo; }

// floor(a x b / 2^128).
U128 MulHi(U128 a, U128 b) {
  const auto ah = static_cast<std::uint64_t>(a >> 64), al = static_cast<std::uint64_t>(a);
  const auto bh = static_cast<std::uint64_t>(b >> 64), bl = static_cast<std::uint64_t>(b);
  const U128 hl = static_cast<U128>(ah) * bl, lh = static_cast<U128>(al) * bh;
  const U128 mid = ((static_cast<U128>(al) * bl) >> 64) + static_cast<std::uint64_t>(hl) +
                   static_cast<std::uint64_t>(lh);
  return static_cast<U128>(ah) * bh + (hl >> 64) + (lh >> 64) + (mid >> 64);
}

// A finite nonzero value as m x 2^e, m's top bit set.
void Normalise(X80 x, std::uint64_t& m, int& e) {
  const int be = x.signExp & 0x7FFF;
  if (be == 0) {
    const int shift = std::countl_zero(x.mant);
    m = x.mant << shift;
    e = 1 - 16446 - shift;
  } else {
    m = x.mant;
    e = be - 16446;
  }
}

constexpr X80 kDefaultNaN{0xC000000000000000ull, 0xFFFF};
constexpr U128 kLog10Of2 = Wide(0x4d104d427de7fbccull, 0x47c4acd605be48bcull);      // x 2^128
constexpr U128 kTwoLog10OfE = Wide(0xde5bd8a937287195ull, 0x355baaafad33dc32ull);  // x 2^128
constexpr std::uint64_t kSqrt2 = 0xB504F333F9DE6484ull;                            // x 2^63

}  // namespace

// log10 x = k log10 2 + 2 log10(e) atanh((y - 1) / (y + 1)) for x = 2^k y,
// y in [1/sqrt 2, sqrt 2], in fixed point of about 120 bits. Every step
// truncates; a bias of more than the steps can lose puts the result on or
// just above the exact value, so that its truncation is the exact value's
// (powers of ten give whole numbers).
Extended Log10(Extended value) {
  const X80 x = value.Bits();
  const bool neg = (x.signExp & 0x8000) != 0;
  const int be = x.signExp & 0x7FFF;
  if (be == 0x7FFF && x.mant != 0x8000000000000000ull) return value;  // NaN
  if (be != 0 && (x.mant >> 63) == 0) return Extended::FromBits(kDefaultNaN);
  if (x.mant == 0) return -1.0 / Extended(0.0);  // either zero
  if (neg) return Extended::FromBits(kDefaultNaN);
  if (be == 0x7FFF) return value;  // +infinity

  std::uint64_t m;
  int e;
  Normalise(x, m, e);
  int k = e + 63;  // x = (m / 2^63) 2^k
  std::uint64_t n;
  bool below = false;  // y < 1: the atanh term is negative
  U128 d;
  if (m > kSqrt2) {
    ++k;  // y = m / 2^64
    n = ~m + 1;
    below = true;
    d = static_cast<U128>(m) + (static_cast<U128>(1) << 64);
  } else {
    n = m - (std::uint64_t{1} << 63);
    d = static_cast<U128>(m) + (std::uint64_t{1} << 63);
  }

  // |atanh term| as ym x 2^-(127 + lead).
  U128 ym = 0;
  int lead = 0;
  if (n != 0) {
    lead = std::countl_zero(n);
    const U128 num = static_cast<U128>(n << lead) << 64;
    const U128 q1 = num / d, r1 = num % d;
    const U128 s = (q1 << 63) | ((r1 << 63) / d);  // |s| 2^(127 + lead), below 2^127
    const int zShift = 2 * lead - 2;
    const U128 square = MulHi(s, s);  // s^2 2^(126 + 2 lead)
    const U128 z = zShift >= 128 ? 0 : (zShift < 0 ? square << -zShift : square >> zShift);
    // atanh s = s (1 + z/3 + z^2/5 + ...); z < 2^-5, 27 terms reach 2^-130.
    U128 p = ~static_cast<U128>(0) / 55;
    for (int j = 26; j >= 1; --j) p = ~static_cast<U128>(0) / (2 * j + 1) + MulHi(z, p);
    const U128 a = s + MulHi(s, MulHi(z, p));
    ym = MulHi(a, kTwoLog10OfE);
  }
  if (k == 0) {
    if (ym == 0) return 0.0;
    return Extended::FromBits(soft::Truncate(below, ym + 64, -(127 + lead)));
  }
  // Both terms in units of 2^-112 (|k| log10 2 is below 2^13).
  const std::uint64_t kMagnitude = k < 0 ? -static_cast<std::int64_t>(k) : k;
  const U128 kTerm = kMagnitude * (kLog10Of2 >> 16);
  const U128 yTerm = 15 + lead >= 128 ? 0 : ym >> (15 + lead);
  const bool kNeg = k < 0;
  bool resultNeg;
  U128 magnitude;
  if (kNeg == below) {
    resultNeg = kNeg;
    magnitude = kTerm + yTerm;
  } else if (kTerm >= yTerm) {
    resultNeg = kNeg;
    magnitude = kTerm - yTerm;
  } else {
    resultNeg = below;
    magnitude = yTerm - kTerm;
  }
  return Extended::FromBits(soft::Truncate(resultNeg, magnitude + kMagnitude + 16, -112));
}

}  // namespace platform

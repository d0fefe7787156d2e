// The rounding mode, and the project's own Sin and Log10 on the extended type.
#include "platform/arith.h"

#include <bit>
#include <cstdint>

namespace platform {

namespace {

#ifdef TARVEL_X87_ARITHMETIC
// The x87 control word's rounding field: toward zero, and to nearest.
constexpr std::uint16_t kRoundingField = 0x0C00;
constexpr std::uint16_t kTowardZero = 0x0C00;
constexpr std::uint16_t kToNearest = 0x0000;

std::uint16_t ControlWord() {
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void SetControlWord(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw)); }

// Sets the rounding field, returning the word before.
std::uint16_t SetRounding(std::uint16_t rounding) {
  const std::uint16_t saved = ControlWord();
  SetControlWord(static_cast<std::uint16_t>((saved & ~kRoundingField) | rounding));
  return saved;
}
#endif

}  // namespace

#ifdef TARVEL_X87_ARITHMETIC
MachineRounding::MachineRounding() : saved_(SetRounding(kTowardZero)) {}
MachineRounding::~MachineRounding() { SetControlWord(saved_); }
HostRounding::HostRounding() : saved_(SetRounding(kToNearest)) {}
HostRounding::~HostRounding() { SetControlWord(saved_); }
#else
MachineRounding::MachineRounding() = default;
MachineRounding::~MachineRounding() = default;
HostRounding::HostRounding() = default;
HostRounding::~HostRounding() = default;
#endif

namespace {

using soft::U128;
using soft::X80;

constexpr U128 Wide(std::uint64_t hi, std::uint64_t lo) { return static_cast<U128>(hi) << 64 | lo; }

// floor(a x b / 2^128).
inline U128 MulHi(U128 a, U128 b) {
  const auto ah = static_cast<std::uint64_t>(a >> 64), al = static_cast<std::uint64_t>(a);
  const auto bh = static_cast<std::uint64_t>(b >> 64), bl = static_cast<std::uint64_t>(b);
  const U128 hl = static_cast<U128>(ah) * bl, lh = static_cast<U128>(al) * bh;
  const U128 mid = ((static_cast<U128>(al) * bl) >> 64) + static_cast<std::uint64_t>(hl) +
                   static_cast<std::uint64_t>(lh);
  return static_cast<U128>(ah) * bh + (hl >> 64) + (lh >> 64) + (mid >> 64);
}

// floor(a x b / 2^128) or up to two units less (the low halves' product
// left out).
[[gnu::always_inline]] inline U128 MulHiFast(U128 a, U128 b) {
  const auto ah = static_cast<std::uint64_t>(a >> 64), al = static_cast<std::uint64_t>(a);
  const auto bh = static_cast<std::uint64_t>(b >> 64), bl = static_cast<std::uint64_t>(b);
  const U128 hl = static_cast<U128>(ah) * bl, lh = static_cast<U128>(al) * bh;
  const U128 mid =
      static_cast<U128>(static_cast<std::uint64_t>(hl)) + static_cast<std::uint64_t>(lh);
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
constexpr U128 kLog10Of2 = Wide(0x4d104d427de7fbccull, 0x47c4acd605be48bcull);     // x 2^128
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

namespace {

const std::uint64_t kTwoOverPi[] = {
#include "platform/two_over_pi.inc"
};
constexpr int kTwoOverPiBits = static_cast<int>(sizeof kTwoOverPi / sizeof kTwoOverPi[0]) * 64;

// 64 bits of 2/pi from bit j after the point (zeros past the table).
inline std::uint64_t TwoOverPiBits(int j) {
  auto word = [](int w) { return w < kTwoOverPiBits / 64 ? kTwoOverPi[w] : 0; };
  const int w = j >> 6, s = j & 63;
  if (s == 0) return word(w);
  return word(w) << s | word(w + 1) >> (64 - s);
}

constexpr U128 kSines[128] = {
#include "platform/sine_table.inc"
};
constexpr U128 kPiOver256 = Wide(0x03243f6a8885a308ull, 0xd313198a2e037073ull);      // x 2^128
constexpr U128 kPiOver256Wide = Wide(0x6487ed5110b4611aull, 0x62633145c06e0e68ull);  // x 2^133
constexpr std::uint64_t kPiOver512 = 0xC90FDAA22168C234ull;                          // x 2^72

// 2^64 / n!.
constexpr std::uint64_t InverseFactorial(int n) {
  std::uint64_t f = 1;
  for (int k = 2; k <= n; ++k) f *= static_cast<std::uint64_t>(k);
  return ~std::uint64_t{0} / f;
}

int CountLeadingZeros(U128 v) {
  const auto hi = static_cast<std::uint64_t>(v >> 64);
  return hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// z (1/k! - z (1/(k+2)! - z (...))) for z = d^2 given as z x 2^78 (below
// 2^-14), to the power 4; the result in units of 2^-78.
// (k a template parameter: the coefficients are constants even where the
// series is not inlined.)
template <int k>
inline std::uint64_t Series(std::uint64_t z78) {
  auto times = [z78](std::uint64_t h) {
    return static_cast<std::uint64_t>((static_cast<U128>(z78) * h) >> 78);
  };
  constexpr std::uint64_t c0 = InverseFactorial(k), c2 = InverseFactorial(k + 2);
  constexpr std::uint64_t c4 = InverseFactorial(k + 4), c6 = InverseFactorial(k + 6);
  std::uint64_t h = c6;
  h = c4 - times(h);
  h = c2 - times(h);
  h = c0 - times(h);
  return static_cast<std::uint64_t>((static_cast<U128>(z78) * h) >> 64);
}

// 1 - cos d = d^2/2 - d^4/4! + ... and 1 - sin(d)/d = d^2/3! - d^4/5! + ...
inline std::uint64_t OneMinusCos(std::uint64_t z78) { return Series<2>(z78); }
inline std::uint64_t OneMinusSinc(std::uint64_t z78) { return Series<3>(z78); }

}  // namespace

// x 256/pi = 512 k + n + f with |f| <= 1/2, for x = m 2^e: Payne and
// Hanek's reduction, the terms b_i m 2^(e + 7 - i) of the bits b_i of 2/pi
// with e + 7 - i >= 9 being multiples of 512. The full form takes 256 bits
// of 2/pi from the first that counts, for an error in f below 2^-183; the
// short form, for |x| below 2^24, takes the first 128 bits (an error below
// 2^(e - 57)).
struct Reduction {
  int n = 0;             // modulo 512
  bool dNeg = false;     // f < 0
  U128 f = 0;            // |f| x 2^128
  std::uint64_t f0 = 0;  // the next 64 bits of |f|
  int lossExponent = -183;
};

[[gnu::always_inline]] inline Reduction Reduce(std::uint64_t m, int e, bool full) {
  const int e7 = e + 7;
  Reduction r;
  // The windows of bits [point - 64 k, point - 64 k + 64) of the product,
  // k = 0 to 3, each from two of its words (lo, hi): they share a shift.
  int s;
  auto join = [&s](std::uint64_t lo, std::uint64_t hi) { return lo >> s | (hi << 1) << (63 - s); };
  std::uint64_t top, f2, f1, f0;
  if (full) {
    // The product's five words with two zero words below and two above, so
    // that every window lies inside. The zeros one by one: WebAssembly would
    // clear the whole array by a call.
    std::uint64_t words[9];
    words[0] = words[1] = words[7] = words[8] = 0;
    std::uint64_t* p = words + 2;
    const int first = e7 - 8 > 1 ? e7 - 8 : 1;
    U128 carry = 0;
    for (int k = 3; k >= 0; --k) {
      const std::uint64_t w = first == 1 ? kTwoOverPi[k] : TwoOverPiBits(first - 1 + 64 * k);
      const U128 t = static_cast<U128>(m) * w + carry;
      p[3 - k] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
    p[4] = static_cast<std::uint64_t>(carry);
    const int point = first + 255 - e7;  // 247 to 288
    const int w = point >> 6;
    s = point & 63;
    top = join(p[w], p[w + 1]);
    f2 = join(p[w - 1], p[w]);
    f1 = join(p[w - 2], p[w - 1]);
    f0 = join(p[w - 3], p[w - 2]);
  } else {
    // Three words (a2 a1 a0), and zeros around them. The windows' words by
    // selection, not from an array, which would live in memory in
    // WebAssembly: the point's word is 2 or 3.
    const U128 lo = static_cast<U128>(m) * kTwoOverPi[1];
    const U128 hi = static_cast<U128>(m) * kTwoOverPi[0] + (lo >> 64);
    const auto a0 = static_cast<std::uint64_t>(lo), a1 = static_cast<std::uint64_t>(hi),
               a2 = static_cast<std::uint64_t>(hi >> 64);
    const int point = 128 - e7;  // 161 to 193
    s = point & 63;
    const bool two = (point >> 6) == 2;
    const std::uint64_t u1 = two ? a2 : 0, u2 = two ? a1 : a2, u3 = two ? a0 : a1,
                        u4 = two ? 0 : a0;
    top = u1 >> s;
    f2 = join(u2, u1);
    f1 = join(u3, u2);
    f0 = join(u4, u3);
    r.lossExponent = e - 57;
  }
  r.n = static_cast<int>(top & 511);
  // f >= 1/2: the next multiple, f - 1. (Negated without a branch: which
  // half f is in, is as good as random.)
  const std::uint64_t negate = 0 - (f2 >> 63);
  r.n = (r.n + static_cast<int>(negate & 1)) & 511;
  r.dNeg = negate != 0;
  f0 = (f0 ^ negate) - negate;
  const std::uint64_t carry0 = negate & (f0 == 0 ? 1 : 0);
  f1 = (f1 ^ negate) + carry0;
  const std::uint64_t carry1 = carry0 & (f1 == 0 ? 1 : 0);
  f2 = (f2 ^ negate) + carry1;
  r.f = static_cast<U128>(f2) << 64 | f1;
  r.f0 = f0;
  return r;
}

// sin x: x = (512 k + n + f) pi/256 with |f| <= 1/2 (Reduce), d = f pi/256, and
// sin x from sin and cos of n pi/256 (a table) and of d (short series, |d| <=
// pi/512). Fixed point of at least 75 bits; as in Log10, a bias above what
// the truncating steps can lose keeps the result on or just above the exact
// value, so that it ends within one unit of the last place.
[[gnu::always_inline]] inline Extended SinOf(Extended value) {
  const X80 x = value.Bits();
  const int be = x.signExp & 0x7FFF;
  if (be == 0x7FFF || (be != 0 && (x.mant >> 63) == 0)) return value - value;  // NaN
  if (x.mant == 0) return value;
  const bool neg = (x.signExp & 0x8000) != 0;
  std::uint64_t m;
  int e;
  Normalise(x, m, e);

  Reduction red;
  U128 d = 0;  // |d| = d x 2^de, top bit set (used when n % 128 = 0)
  int de = 0;
  U128 slack = 0;  // what the reduction may have lost, in units of d
  if (e < -72 || (e == -72 && m <= kPiOver512)) {
    d = static_cast<U128>(m) << 64;
    de = e - 64;
  } else {
    red = Reduce(m, e, e > -40);
    if ((red.n & 127) == 0) {
      // d may be tiny: keep its relative precision.
      int lead = CountLeadingZeros(red.f);
      if (lead > 21 && red.lossExponent > -183) {
        red = Reduce(m, e, true);
        lead = CountLeadingZeros(red.f);
      }
      U128 g;
      if (lead < 64) {
        g = lead == 0 ? red.f : (red.f << lead | red.f0 >> (64 - lead));
      } else if (lead < 128) {
        g = (red.f << 64 | red.f0) << (lead - 64);
      } else {
        return Extended(neg ? -0.0 : 0.0);  // beyond 183 bits: no value comes this close
      }
      const U128 product = MulHi(g, kPiOver256Wide);  // |d| 2^(133 + lead)
      const int shift = CountLeadingZeros(product);
      d = product << shift;
      de = -133 - lead - shift;
      const int lossBits = red.lossExponent - 6 - de + 1;
      slack = lossBits <= 0 ? 0 : static_cast<U128>(1) << (lossBits > 100 ? 100 : lossBits);
    }
  }
  const int n = red.n;
  const bool dNeg = red.dNeg;
  const U128 f = red.f;
  const int quadrant = n >> 7, j = n & 127;
  U128 mantissa;
  int exponent;
  bool negative = neg != (quadrant >= 2);
  U128 bias;
  if (j == 0 && (quadrant & 1) == 0) {
    // sin d itself, d = dm 2^de.
    const int zShift = -206 - 2 * de;
    const U128 square = MulHi(d, d);
    const auto z78 = static_cast<std::uint64_t>(zShift >= 128 ? 0 : square >> zShift);
    mantissa = d - MulHi(d, static_cast<U128>(OneMinusSinc(z78)) << 50);
    exponent = de;
    negative = negative != dNeg;
    bias = (static_cast<U128>(1) << 52) + slack;
  } else {
    // In units of 2^-127: sin(t) and cos(t) for t = j pi/256 + d.
    const U128 dFixed = MulHiFast(f, kPiOver256);  // |d| 2^128
    const auto d71 = static_cast<std::uint64_t>(dFixed >> 57);
    const auto z78 = static_cast<std::uint64_t>((static_cast<U128>(d71) * d71) >> 64);
    const std::uint64_t oneMinusCos = OneMinusCos(z78);    // x 2^78
    const std::uint64_t oneMinusSinc = OneMinusSinc(z78);  // x 2^78
    // s cos d = s - s (1 - cos d) and s sin d = s d - s d (1 - sin(d)/d), with
    // s in units of 2^-128 (s d is formed while the series run).
    auto timesCosD = [oneMinusCos](U128 s) {
      return (s >> 1) -
             ((static_cast<U128>(static_cast<std::uint64_t>(s >> 64)) * oneMinusCos) >> 15);
    };
    auto timesSinD = [oneMinusSinc](U128 sd) {
      const auto sd71 = static_cast<std::uint64_t>(sd >> 57);
      return (sd - ((static_cast<U128>(sd71) * oneMinusSinc) >> 21)) >> 1;
    };
    if ((quadrant & 1) == 0) {
      // sin t = sin(a) cos d +- cos(a) sin d, a = j pi/256, j > 0.
      const U128 cd = MulHiFast(kSines[128 - j], dFixed);
      const U128 a = timesCosD(kSines[j]), b = timesSinD(cd);
      mantissa = dNeg ? a - b : a + b;
    } else if (j == 0) {
      mantissa = (static_cast<U128>(1) << 127) - (static_cast<U128>(oneMinusCos) << 49);
    } else {
      // cos t = cos(a) cos d -+ sin(a) sin d.
      const U128 sd = MulHiFast(kSines[j], dFixed);
      const U128 a = timesCosD(kSines[128 - j]), b = timesSinD(sd);
      mantissa = dNeg ? a + b : a - b;
    }
    exponent = -127;
    bias = static_cast<U128>(1) << 52;
  }
  if (mantissa > ~static_cast<U128>(0) - bias) {
    mantissa = (mantissa >> 1) + (bias >> 1) + 1;
    ++exponent;
  } else {
    mantissa += bias;
  }
  // A normal result directly; soft::Truncate for the rest (denormals).
  const int top = 127 - CountLeadingZeros(mantissa);
  const int biased = exponent + top - 63 + 16446;
  if (top >= 63 && biased > 0) {
    const auto mant = static_cast<std::uint64_t>(mantissa >> (top - 63));
    return Extended::FromBits({mant, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)});
  }
  return Extended::FromBits(soft::Truncate(negative, mantissa, exponent));
}

Extended Sin(Extended value) { return SinOf(value); }

#ifndef TARVEL_X87_ARITHMETIC
namespace {

// a x b / 2^128 for a below 2^128 and b below 2^122, less by less than
// 2^58 + 2^33: the high words' product and the top halves of a's high and
// b's low word; nothing of a's low word.
[[gnu::always_inline]] inline U128 MulHiRough(U128 a, U128 b) {
  const auto ah = static_cast<std::uint64_t>(a >> 64), bh = static_cast<std::uint64_t>(b >> 64);
  const auto bl = static_cast<std::uint64_t>(b);
  return static_cast<U128>(ah) * bh + (ah >> 32) * (bl >> 32);
}

// The real value v >= 0 (below 2^112) as an integer, within 2^49. (The
// conversions between doubles and integers are signed ones here: the
// unsigned ones branch on the top bit.)
[[gnu::always_inline]] inline U128 Whole(double v) {
  return static_cast<U128>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v * 0x1p-49)))
         << 49;
}

// The top 63 bits of v as a double, v / 2^65.
[[gnu::always_inline]] inline double Top(U128 v) {
  return static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(v >> 65)));
}

// factor x the sine of mantissa v (SinOf's, before its truncation), stored.
[[gnu::always_inline]] inline double StoredScaledSine(double factor, bool negative, U128 v) {
  const int top = 127 - CountLeadingZeros(v);
  const auto bits = static_cast<std::uint64_t>(v >> (top - 63));
  const Extended sine = Extended::FromBits(
      {bits, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (top - 127 - 63 + 16446))});
  return Real(factor * sine).Double();
}

// factor x Sin(x) stored as a double, for the common sines: a normal x of
// the short reduction (below 2^24), not within pi/512 of a multiple of
// pi/2. SinOf's mantissa before its truncation (in units of 2^-127, at
// least 2^119 there) is formed roughly, its small terms (d's series and
// what they multiply) in doubles, and lies within 2^64 of it. When both
// ends of that range give the same stored product, so does SinOf's own
// mantissa, as every step after it truncates and keeps the order;
// otherwise (about one sine in a hundred) false, and SinOf decides.
//
// The errors, in units of 2^-127: the doubles' terms less than 2^61 (their
// dozen roundings, each a relative 2^-53, of sin(a) (1 - cos d), below
// 2^110.4, and of cos(a) d (1 - sin(d)/d), below 2^102.5), MulHiRough's and
// Whole's less than 2^59, the series' terms left out less than 2^52, and
// SinOf's own truncations and bias less than 2^54: less than 2^62 in all
// (over millions of sines, at most 2^60.3).
[[gnu::always_inline]] inline bool FastScaledSin(double factor, std::uint64_t mant,
                                                 std::uint32_t signExp, double& out) {
  const std::uint32_t be = signExp & 0x7FFF;
  // The short reduction's exponents, an integer bit set.
  if (be - (16446 - 71) > 31u || (mant >> 63) == 0) return false;
  const int e = static_cast<int>(be) - 16446;  // -71 to -40
  const Reduction red = Reduce(mant, e, false);
  const int j = red.n & 127;
  if (j == 0) return false;
  const bool even = ((red.n >> 7) & 1) == 0;
  const U128 dFixed = MulHiRough(red.f, kPiOver256);  // |d| 2^128
  const U128 s = kSines[even ? j : 128 - j], c = kSines[even ? 128 - j : j];
  const U128 cd = MulHiRough(c, dFixed);  // c |d| 2^128
  const double d = Top(dFixed) * 0x1p-63;
  const double z = d * d;
  // (The next terms are below 2^-74.)
  const double z2 = z * z;
  const double oneMinusCos = z * (1.0 / 2) - z2 * (1.0 / 24 - z * (1.0 / 720));
  const double oneMinusSinc = z * (1.0 / 6) - z2 * (1.0 / 120 - z * (1.0 / 5040));
  // Halves of s cos d and c sin d, in units of 2^-127, as SinOf forms them.
  const U128 a = (s >> 1) - Whole(Top(s) * oneMinusCos * 0x1p64);
  const U128 b = (cd >> 1) - Whole(Top(cd) * oneMinusSinc * 0x1p64);
  // a + b or a - b (b negated without a branch: d's sign is a coin's toss).
  const U128 negateB = 0 - static_cast<U128>(even == red.dNeg ? 1 : 0);
  const U128 mantissa = a + ((b ^ negateB) - negateB) + (static_cast<U128>(1) << 52);
  const bool negative = ((signExp & 0x8000) != 0) != (red.n >= 256);
  constexpr U128 kRange = static_cast<U128>(1) << 64;
  const double low = StoredScaledSine(factor, negative, mantissa - kRange),
               high = StoredScaledSine(factor, negative, mantissa + kRange);
  if (low != high) return false;
  out = low;
  return true;
}

}  // namespace

double ScaledSinWords(double factor, std::uint64_t mant, std::uint32_t signExp) {
  double fast;
  if (FastScaledSin(factor, mant, signExp, fast)) return fast;
  const Extended x = Extended::FromBits({mant, static_cast<std::uint16_t>(signExp)});
  return Real(factor * SinOf(x)).Double();
}
#endif

}  // namespace platform

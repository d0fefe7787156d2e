// The x87's extended arithmetic in integers, every result rounded toward zero.
#include "platform/arith_soft.h"

#include <bit>
#include <cstring>

namespace platform::soft {

namespace {

constexpr std::uint16_t kSign = 0x8000;
constexpr int kExpAll = 0x7FFF;
// A normal value is mant x 2^(biased exponent - kShift).
constexpr int kShift = 16383 + 63;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
// The x87's default NaN ("real indefinite"), the result of an invalid
// operation.
constexpr X80 kDefaultNaN{0xC000000000000000ull, 0xFFFF};

X80 Words(std::uint64_t mant, std::uint32_t signExp) {
  return {mant, static_cast<std::uint16_t>(signExp)};
}

enum Class { kZero, kFinite, kInf, kNaN };

// A finite nonzero value as m x 2^e with m's top bit set (denormals
// normalised, the exponent unbounded).
struct Parts {
  Class cls;
  bool neg;
  std::uint64_t m;
  int e;
};

[[gnu::always_inline]] inline Parts Unpack(X80 x) {
  Parts p{kFinite, (x.signExp & kSign) != 0, x.mant, 0};
  const int be = x.signExp & kExpAll;
  if (be == kExpAll) {
    p.cls = x.mant == kTop ? kInf : kNaN;  // (Unsupported() has sorted out the rest)
  } else if (be == 0) {
    if (x.mant == 0) {
      p.cls = kZero;
    } else {
      const int shift = std::countl_zero(x.mant);
      p.m = x.mant << shift;
      p.e = 1 - kShift - shift;
    }
  } else {
    p.e = be - kShift;
  }
  return p;
}

X80 Zero(bool neg) { return {0, static_cast<std::uint16_t>(neg ? kSign : 0)}; }
X80 Inf(bool neg) { return {kTop, static_cast<std::uint16_t>((neg ? kSign : 0) | kExpAll)}; }

// An encoding without its integer bit above the denormal range (unnormals,
// pseudo-infinities, pseudo-NaNs): the x87 takes it for an invalid operand.
bool Unsupported(X80 x) { return (x.signExp & kExpAll) != 0 && (x.mant & kTop) == 0; }

// The value m x 2^e (m > 0, already exact or truncated) truncated to the
// format: 64 mantissa bits, the largest finite value on overflow, denormals
// and then zero on underflow.
X80 Pack(bool neg, U128 m, int e) {
  const std::uint16_t sign = neg ? kSign : 0;
  const int top = (m >> 64) != 0 ? 127 - std::countl_zero(static_cast<std::uint64_t>(m >> 64))
                                 : 63 - std::countl_zero(static_cast<std::uint64_t>(m));
  std::uint64_t mant;
  if (top > 63) {
    mant = static_cast<std::uint64_t>(m >> (top - 63));
    e += top - 63;
  } else {
    mant = static_cast<std::uint64_t>(m) << (63 - top);
    e -= 63 - top;
  }
  const int be = e + kShift;
  if (be >= kExpAll) return {~std::uint64_t{0}, static_cast<std::uint16_t>(sign | (kExpAll - 1))};
  if (be <= 0) {
    const int shift = 1 - be;
    return {shift >= 64 ? 0 : mant >> shift, sign};
  }
  return {mant, static_cast<std::uint16_t>(sign | be)};
}

// The NaN an operation with a NaN operand gives: the NaN (made quiet), or
// of two NaNs the one the x87 picks.
X80 Quiet(X80 x) { return {x.mant | (kTop >> 1), x.signExp}; }

X80 PropagateNaN(X80 a, X80 b) {
  const bool an = IsNaN(a), bn = IsNaN(b);
  if (an && bn) {
    // A quiet NaN wins over a signalling one, else the larger mantissa.
    const bool aQuiet = (a.mant & (kTop >> 1)) != 0, bQuiet = (b.mant & (kTop >> 1)) != 0;
    if (aQuiet != bQuiet) return aQuiet ? a : b;
    if (a.mant != b.mant) return Quiet(a.mant > b.mant ? a : b);
    return Quiet((a.signExp & kSign) == 0 ? a : b);
  }
  return an ? Quiet(a) : Quiet(b);
}

}  // namespace

X80 AddGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
               std::uint32_t bSignExp, bool negateB) {
  const X80 a = Words(aMant, aSignExp), b = Words(bMant, bSignExp);
  if (Unsupported(a) || Unsupported(b)) return kDefaultNaN;
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  Parts pa = Unpack(a), pb = Unpack(b);
  if (negateB) pb.neg = !pb.neg;
  if (pa.cls == kInf || pb.cls == kInf) {
    if (pa.cls == kInf && pb.cls == kInf && pa.neg != pb.neg) return kDefaultNaN;
    return Inf(pa.cls == kInf ? pa.neg : pb.neg);
  }
  if (pa.cls == kZero && pb.cls == kZero) return Zero(pa.neg && pb.neg);
  // x + 0 is x (a pseudo-denormal comes out normalised).
  if (pb.cls == kZero) return Pack(pa.neg, pa.m, pa.e);
  if (pa.cls == kZero) return Pack(pb.neg, pb.m, pb.e);
  if (pa.e < pb.e || (pa.e == pb.e && pa.m < pb.m)) {
    const Parts t = pa;
    pa = pb;
    pb = t;
  }
  // |a| >= |b|; 62 spare bits below a's mantissa keep the alignment exact
  // for exponents up to 62 apart, and a sticky bit stands for the rest.
  const int d = pa.e - pb.e;
  const U128 x = static_cast<U128>(pa.m) << 62;
  const U128 yFull = static_cast<U128>(pb.m) << 62;
  U128 y;
  bool sticky;
  if (d >= 126) {
    y = 0;
    sticky = true;
  } else {
    y = yFull >> d;
    sticky = (y << d) != yFull;
  }
  U128 s;
  if (pa.neg == pb.neg) {
    s = x + y;  // the dropped bits of b cannot carry into the kept ones
  } else {
    s = x - y - (sticky ? 1 : 0);  // the exact difference lies just below x - y
    if (s == 0) return Zero(false);
  }
  return Pack(pa.neg, s, pa.e - 62);
}

namespace {

// floor(sqrt(n)) for n < 2^128.
std::uint64_t IntegerSqrt(U128 n) {
  U128 root = 0;
  U128 bit = static_cast<U128>(1) << 126;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<std::uint64_t>(root);
}

}  // namespace

X80 Truncate(bool neg, U128 m, int e) { return m == 0 ? Zero(neg) : Pack(neg, m, e); }

X80 MulGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
               std::uint32_t bSignExp) {
  const X80 a = Words(aMant, aSignExp), b = Words(bMant, bSignExp);
  if (Unsupported(a) || Unsupported(b)) return kDefaultNaN;
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  const Parts pa = Unpack(a), pb = Unpack(b);
  const bool neg = pa.neg != pb.neg;
  if (pa.cls == kInf || pb.cls == kInf) {
    if (pa.cls == kZero || pb.cls == kZero) return kDefaultNaN;
    return Inf(neg);
  }
  if (pa.cls == kZero || pb.cls == kZero) return Zero(neg);
  return Pack(neg, static_cast<U128>(pa.m) * pb.m, pa.e + pb.e);
}

X80 DivGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
               std::uint32_t bSignExp) {
  const X80 a = Words(aMant, aSignExp), b = Words(bMant, bSignExp);
  if (Unsupported(a) || Unsupported(b)) return kDefaultNaN;
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  const Parts pa = Unpack(a), pb = Unpack(b);
  const bool neg = pa.neg != pb.neg;
  if (pa.cls == kInf) return pb.cls == kInf ? kDefaultNaN : Inf(neg);
  if (pb.cls == kInf) return Zero(neg);
  if (pb.cls == kZero) return pa.cls == kZero ? kDefaultNaN : Inf(neg);
  if (pa.cls == kZero) return Zero(neg);
  // The quotient of the mantissas, 64 or 65 bits, truncated.
  const U128 q = (static_cast<U128>(pa.m) << 64) / pb.m;
  return Pack(neg, q, pa.e - pb.e - 64);
}

X80 Sqrt(X80 a) {
  if (Unsupported(a)) return kDefaultNaN;
  if (IsNaN(a)) return Quiet(a);
  const Parts p = Unpack(a);
  if (p.cls == kZero) return a;
  if (p.neg) return kDefaultNaN;
  if (p.cls == kInf) return a;
  // m x 2^e = (m << s) x 2^(e - s) with e - s even and m << s in [2^126, 2^128).
  const int s = ((p.e - 63) % 2 == 0) ? 63 : 64;
  const std::uint64_t root = IntegerSqrt(static_cast<U128>(p.m) << s);
  return Pack(false, root, (p.e - s) / 2);
}

X80 FromDoubleGeneral(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);  // (std::bit_cast is missing from some C++ libraries we build with)
  const bool neg = (bits >> 63) != 0;
  const int be = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint16_t sign = neg ? kSign : 0;
  if (be == 0x7FF) {
    if (frac == 0) return Inf(neg);
    return {kTop | (kTop >> 1) | (frac << 11), static_cast<std::uint16_t>(sign | kExpAll)};
  }
  if (be == 0) {
    if (frac == 0) return Zero(neg);
    return Pack(neg, frac, -1074);
  }
  return {kTop | (frac << 11), static_cast<std::uint16_t>(sign | (be - 1023 + 16383))};
}

double ToDoubleGeneral(std::uint64_t mant, std::uint32_t signExp) {
  X80 a = Words(mant, signExp);
  if (Unsupported(a)) a = kDefaultNaN;
  const Parts p = Unpack(a);
  std::uint64_t bits = p.neg ? std::uint64_t{1} << 63 : 0;
  switch (p.cls) {
    case kZero: break;
    case kInf: bits |= std::uint64_t{0x7FF} << 52; break;
    case kNaN:
      bits |= (std::uint64_t{0x7FF} << 52) | ((a.mant >> 11) & ((std::uint64_t{1} << 52) - 1));
      break;
    case kFinite: {
      const std::uint64_t m53 = p.m >> 11;
      const int be = p.e + 11 + 1075;
      if (be >= 0x7FF) {
        bits |= 0x7FEFFFFFFFFFFFFFull;
      } else if (be <= 0) {
        const int shift = 1 - be;
        bits |= shift >= 64 ? 0 : m53 >> shift;
      } else {
        bits |= (static_cast<std::uint64_t>(be) << 52) | (m53 & ((std::uint64_t{1} << 52) - 1));
      }
      break;
    }
  }
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::int64_t ToInt64General(std::uint64_t mant, std::uint32_t signExp) {
  const X80 a = Words(mant, signExp);
  constexpr std::int64_t kIndefinite = INT64_MIN;
  if (Unsupported(a)) return kIndefinite;
  const Parts p = Unpack(a);
  if (p.cls == kZero) return 0;
  if (p.cls != kFinite) return kIndefinite;
  if (p.e >= 0) return kIndefinite;  // 2^63 and beyond (and -2^63 itself)
  if (p.e <= -64) return 0;
  const std::uint64_t magnitude = p.m >> -p.e;
  return p.neg ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

int CompareGeneral(std::uint64_t aMant, std::uint32_t aSignExp, std::uint64_t bMant,
                   std::uint32_t bSignExp) {
  const X80 a = Words(aMant, aSignExp), b = Words(bMant, bSignExp);
  if (IsNaN(a) || IsNaN(b) || Unsupported(a) || Unsupported(b)) return 2;
  // The magnitudes order as (exponent, mantissa), a pseudo-denormal counting
  // with the exponent 1 it stands for; zeros of either sign are equal.
  auto magnitude = [](X80 x) {
    int be = x.signExp & kExpAll;
    if (be == 0 && (x.mant & kTop) != 0) be = 1;
    return static_cast<U128>(be) << 64 | x.mant;
  };
  const U128 ma = magnitude(a), mb = magnitude(b);
  const bool na = ma != 0 && (a.signExp & kSign) != 0;
  const bool nb = mb != 0 && (b.signExp & kSign) != 0;
  if (na != nb) return na ? -1 : 1;
  const int c = ma == mb ? 0 : (ma < mb ? -1 : 1);
  return na ? -c : c;
}

}  // namespace platform::soft

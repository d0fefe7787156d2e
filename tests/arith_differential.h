// The two implementations of the machine's arithmetic side by side: the
// x87 itself (long double under the rounding mode toward zero) and the
// integer one, on random operands with the edge classes drawn on purpose.
// Shared by the quick test and the long run in bench/.
#pragma once

#if defined(__x86_64__)

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "platform/arith_soft.h"

namespace arith_differential {

using platform::soft::X80;

inline long double ToLong(X80 x) {
  long double v = 0;
  std::memcpy(&v, &x.mant, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &x.signExp, 2);
  return v;
}

inline X80 FromLong(long double v) {
  X80 x;
  std::memcpy(&x.mant, &v, 8);
  std::memcpy(&x.signExp, reinterpret_cast<const char*>(&v) + 8, 2);
  return x;
}

enum Op {
  kAdd,
  kSub,
  kMul,
  kDiv,
  kSqrt,
  kFromDouble,
  kToDouble,
  kToInt64,
  kFromInt64,
  kCompare,
  kOpCount
};
inline const char* OpName(int op) {
  static const char* const names[] = {"add",        "sub",         "mul",       "div",
                                      "sqrt",       "from double", "to double", "to int64",
                                      "from int64", "compare"};
  return names[op];
}

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Bits() { return rng_(); }
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  // A mantissa: random, all ones, one bit, few bits (short products and
  // quotients that are exact, so that a neighbour lies just off a boundary).
  std::uint64_t Mantissa() {
    switch (Below(6)) {
      case 0: return ~std::uint64_t{0};
      case 1: return std::uint64_t{1} << 63 | (std::uint64_t{1} << Below(63));
      case 2: return std::uint64_t{1} << 63;
      case 3: return (std::uint64_t{1} << 63) | (Bits() & 0xFFFFFFFF00000000ull);
      case 4: return (std::uint64_t{1} << 63) | (Bits() & 0xFFFFF00000000000ull);
      default: return (std::uint64_t{1} << 63) | Bits();
    }
  }

  // One extended operand near the given biased exponent, or from a class.
  X80 Near(int exponent) {
    X80 x;
    x.mant = Mantissa();
    exponent = exponent < 1 ? 1 : (exponent > 0x7FFE ? 0x7FFE : exponent);
    x.signExp = static_cast<std::uint16_t>(exponent | (Below(2) ? 0x8000 : 0));
    return x;
  }

  X80 Any() {
    const std::uint16_t sign = Below(2) ? 0x8000 : 0;
    switch (Below(16)) {
      case 0: return {0, sign};                    // zero
      case 1: return {Bits() >> Below(64), sign};  // denormal
      case 2: return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};  // inf
      case 3:
        return {(std::uint64_t{3} << 62) | (Bits() >> (2 + Below(62))),
                static_cast<std::uint16_t>(sign | 0x7FFF)};                           // quiet NaN
      case 4: return {~std::uint64_t{0}, static_cast<std::uint16_t>(sign | 0x7FFE)};  // largest
      case 5: return {1, sign};                                                       // smallest
      case 6: return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 1)};  // min normal
      case 7: return Near(1 + Below(80));                                             // tiny
      case 8: return Near(0x7FFE - Below(80));                                        // huge
      case 9: return Near(16383 - 70 + Below(140));                                   // near one
      case 10: return Near(15300 + Below(2200));  // double's range
      default: return Near(1 + Below(0x7FFE));
    }
  }

  // A second operand related to the first: close in exponent (cancellation),
  // far apart, or one that makes the exact result lie on or just off a
  // boundary of the format.
  X80 Partner(X80 a) {
    const int e = a.signExp & 0x7FFF;
    switch (Below(8)) {
      case 0: return Near(e + Below(5) - 2);
      case 1: return Near(e - 60 - Below(12));
      case 2: return Near(e - 120 - Below(16));
      case 3: return Near(e + 60 + Below(12));
      case 4: {
        // The same magnitude, a few units apart.
        X80 b = a;
        b.mant += static_cast<std::uint64_t>(Below(5)) - 2;
        if (Below(2)) b.signExp ^= 0x8000;
        return b;
      }
      case 5: {
        // Short mantissas, with a neighbour of the exact case: for op b the
        // exact result of a op b has few bits or lies one unit off.
        X80 b = Near(Below(2) ? e : 16383 + Below(40) - 20);
        b.mant &= 0xFFFFFFFF00000000ull;
        b.mant += static_cast<std::uint64_t>(Below(3)) - 1;
        b.mant |= std::uint64_t{1} << 63;
        return b;
      }
      default: return Any();
    }
  }

  // A pair on the edges of the inline fast paths of op: exponents 0 to 3
  // and 62 to 66 apart (alignment and cancellation), results whose exponent
  // lands on either end of the format, a zero against a normal value, and
  // magnitudes a few units apart.
  void FastEdge(int op, X80& a, X80& b) {
    auto sign = [this](X80 x) {
      if (Below(2)) x.signExp ^= 0x8000;
      return x;
    };
    switch (Below(4)) {
      case 0: {
        static const int kGaps[] = {0, 1, 2, 3, 62, 63, 64, 65, 66};
        const int e = 1 + Below(0x7FFE), gap = kGaps[Below(9)];
        a = sign(Near(e));
        b = sign(Near(e - gap));
        break;
      }
      case 1: {
        // The result's biased exponent near 0 or near 0x7FFF.
        const int target = Below(2) ? Below(5) - 2 : 0x7FFE + Below(5) - 2;
        const int eb = 1 + Below(0x7FFE);
        if (op == kMul) {
          a = sign(Near(target + 16383 - eb + Below(3) - 1));
          b = sign(Near(eb));
        } else if (op == kDiv) {
          a = sign(Near(target - 16383 + eb + Below(3) - 1));
          b = sign(Near(eb));
        } else if (target < 0x4000) {
          // Cancellation down to the smallest exponents.
          a = sign(Near(1 + Below(70)));
          b = a;
          b.mant = a.mant - (Bits() >> (1 + Below(63)));
          b.mant |= std::uint64_t{1} << 63;
          b.signExp = static_cast<std::uint16_t>((a.signExp ^ 0x8000) - Below(2));
          if ((b.signExp & 0x7FFF) == 0) b.signExp |= 1;
          if (Below(2)) b.signExp ^= 0x8000;
        } else {
          // A carry out of the largest exponent.
          a = sign(Near(0x7FFE - Below(2)));
          b = Near(0x7FFE - Below(3));
          b.signExp = static_cast<std::uint16_t>((b.signExp & 0x7FFF) | (a.signExp & 0x8000));
          if (Below(4) == 0) b.signExp ^= 0x8000;
        }
        break;
      }
      case 2:
        a = Any();
        b = {0, static_cast<std::uint16_t>(Below(2) ? 0x8000 : 0)};
        if (Below(2)) std::swap(a, b);
        break;
      default:
        a = Any();
        b = a;
        b.mant += static_cast<std::uint64_t>(Below(9)) - 4;
        if ((b.mant >> 63) == 0 && (b.signExp & 0x7FFF) != 0) b.mant |= std::uint64_t{1} << 63;
        b = sign(b);
        break;
    }
  }

  // An operand whose square root, product or quotient with a partner is
  // exact, or a unit away from it.
  X80 Square() {
    X80 r = Near(16383 + Below(400) - 200);
    r.mant &= 0xFFFFFFFF00000000ull;
    r.mant |= std::uint64_t{1} << 63;
    X80 s = FromLong(ToLong(r) * ToLong(r));
    s.mant += static_cast<std::uint64_t>(Below(3)) - 1;
    if ((s.mant >> 63) == 0) s.mant |= std::uint64_t{1} << 63;
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

// The x87's results (the caller has set the rounding mode toward zero).
inline X80 X87(int op, X80 a, X80 b) {
  const long double x = ToLong(a), y = ToLong(b);
  switch (op) {
    case kAdd: return FromLong(x + y);
    case kSub: return FromLong(x - y);
    case kMul: return FromLong(x * y);
    case kDiv: return FromLong(x / y);
    case kSqrt: return FromLong(__builtin_sqrtl(x));
    default: return {};
  }
}

inline X80 Soft(int op, X80 a, X80 b) {
  namespace s = platform::soft;
  switch (op) {
    case kAdd: return s::Add(a, b);
    case kSub: return s::Sub(a, b);
    case kMul: return s::Mul(a, b);
    case kDiv: return s::Div(a, b);
    case kSqrt: return s::Sqrt(a);
    default: return {};
  }
}

inline std::string Hex(X80 x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.signExp,
                static_cast<unsigned long long>(x.mant));
  return text;
}

struct Result {
  std::uint64_t cases[kOpCount] = {};
  std::uint64_t mismatches[kOpCount] = {};
  std::string firstMismatch;  // the first few of each operation
};

// Runs count cases of every operation; the rounding mode is toward zero
// meanwhile and restored after.
inline Result Run(std::uint64_t seed, std::uint64_t count) {
  namespace s = platform::soft;
  Result r;
  Operands gen(seed);
  const int saved = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  auto mismatch = [&r](int op, const std::string& what) {
    ++r.mismatches[op];
    if (r.mismatches[op] <= 3) r.firstMismatch += std::string(OpName(op)) + ": " + what + "\n";
  };
  for (std::uint64_t i = 0; i < count; ++i) {
    for (int op = kAdd; op <= kSqrt; ++op) {
      X80 a = (op == kSqrt && gen.Below(3) == 0) ? gen.Square() : gen.Any();
      X80 b = gen.Partner(a);
      if (op != kSqrt && gen.Below(4) == 0) gen.FastEdge(op, a, b);
      if (op == kDiv && gen.Below(4) == 0) {
        // a = q x b exactly (short mantissas), then a unit off.
        X80 q = gen.Near(16383 + gen.Below(60) - 30);
        q.mant = (q.mant & 0xFFFFFFFF00000000ull) | std::uint64_t{1} << 63;
        b.mant = (b.mant & 0xFFFFFFFF00000000ull) | std::uint64_t{1} << 63;
        b.signExp = static_cast<std::uint16_t>((b.signExp & 0x8000) | (16383 + gen.Below(60) - 30));
        X80 p = FromLong(ToLong(q) * ToLong(b));
        p.mant += static_cast<std::uint64_t>(gen.Below(3)) - 1;
        p.mant |= std::uint64_t{1} << 63;
        X80 a2 = p;
        ++r.cases[op];
        const X80 want = X87(op, a2, b), got = Soft(op, a2, b);
        if (!(want == got)) {
          mismatch(op, Hex(a2) + " " + Hex(b) + " x87 " + Hex(want) + " soft " + Hex(got));
        }
      }
      ++r.cases[op];
      const X80 want = X87(op, a, b), got = Soft(op, a, b);
      if (!(want == got)) {
        mismatch(op, Hex(a) + " " + Hex(b) + " x87 " + Hex(want) + " soft " + Hex(got));
      }
    }
    {
      // Doubles of every class: the bits at random, or near the denormal
      // range and the ends.
      std::uint64_t bits = gen.Bits();
      if (gen.Below(4) == 0) bits &= 0x800FFFFFFFFFFFFFull;  // denormal or zero
      if (gen.Below(8) == 0) bits |= 0x7FF0000000000000ull;  // inf or NaN
      if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) bits |= 1ull << 51;  // quiet
      double d;
      std::memcpy(&d, &bits, 8);
      ++r.cases[kFromDouble];
      const X80 want = FromLong(static_cast<long double>(d)), got = s::FromDouble(d);
      if (!(want == got)) mismatch(kFromDouble, std::to_string(bits));
    }
    {
      X80 a = gen.Any();
      if (gen.Below(2)) a = gen.Near(15360 - 80 + gen.Below(160));    // double's denormals
      if (gen.Below(4) == 0) a = gen.Near(17406 - 4 + gen.Below(8));  // double's overflow
      ++r.cases[kToDouble];
      const double want = static_cast<double>(ToLong(a)), got = s::ToDouble(a);
      if (std::memcmp(&want, &got, 8) != 0) mismatch(kToDouble, Hex(a));
    }
    {
      X80 a = gen.Any();
      if (gen.Below(2)) a = gen.Near(16383 + gen.Below(70) - 4);
      if (gen.Below(4) == 0) a = gen.Near(16383 + 60 + gen.Below(6));  // the 64-bit range's end
      ++r.cases[kToInt64];
      std::int64_t want;
      const long double x = ToLong(a);
      asm("fistpll %0" : "=m"(want) : "t"(x) : "st");
      const std::int64_t got = s::ToInt64(a);
      if (want != got) mismatch(kToInt64, Hex(a));
    }
    {
      const auto v = static_cast<std::int64_t>(gen.Bits() >> gen.Below(64));
      const std::int64_t i = gen.Below(2) ? -v : v;
      ++r.cases[kFromInt64];
      const X80 want = FromLong(static_cast<long double>(i)), got = s::FromInt64(i);
      const X80 wantU = FromLong(static_cast<long double>(static_cast<std::uint64_t>(i)));
      const X80 gotU = s::FromUint64(static_cast<std::uint64_t>(i));
      if (!(want == got) || !(wantU == gotU)) mismatch(kFromInt64, std::to_string(i));
    }
    {
      X80 a = gen.Any();
      X80 b = gen.Below(4) == 0 ? a : gen.Partner(a);
      if (gen.Below(4) == 0) gen.FastEdge(kCompare, a, b);
      const long double x = ToLong(a), y = ToLong(b);
      const int want = x < y ? -1 : (x == y ? 0 : (x > y ? 1 : 2));
      ++r.cases[kCompare];
      if (want != s::Compare(a, b)) mismatch(kCompare, Hex(a) + " " + Hex(b));
    }
  }
  std::fesetround(saved);
  return r;
}

}  // namespace arith_differential

#endif

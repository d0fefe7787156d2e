// The machine's arithmetic. The floating-point unit truncates: every REAL
// operation rounds toward zero, the intermediates of an expression carry a
// 64-bit mantissa (Extended), and storing into a REAL rounds toward zero to
// a double. The types carry the rule: an expression of Reals computes in
// Extended, and assigning it to a Real (or passing it as one) stores it.
//
// Two implementations of the one contract: the x87 itself (long double under
// the rounding mode toward zero) on x86-64, and integer arithmetic
// (arith_soft.h) everywhere else, or on x86-64 too when built with
// TARVEL_PORTABLE_ARITHMETIC. They give the same bits.
#pragma once

#include <bit>
#include <cfloat>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "platform/arith_soft.h"

#if defined(__x86_64__) && !defined(TARVEL_PORTABLE_ARITHMETIC)
#define TARVEL_X87_ARITHMETIC 1
#endif

namespace platform {

class Extended;

// A stored REAL: an IEEE double.
class Real {
 public:
  constexpr Real() = default;
  constexpr Real(double value) : value_(value) {}
  template <std::integral I>
  Real(I value);
  Real(Extended value);  // rounds toward zero
  constexpr explicit operator double() const { return value_; }
  constexpr double Double() const { return value_; }
  operator Extended() const;

 private:
  double value_ = 0.0;
};

#ifdef TARVEL_X87_ARITHMETIC

class Extended {
 public:
  constexpr Extended() = default;
  constexpr Extended(double value) : v_(value) {}
  template <std::integral I>
  constexpr Extended(I value) : v_(static_cast<long double>(value)) {}

  // Stored as a double, rounded toward zero.
  double ToDouble() const { return static_cast<double>(v_); }
  soft::X80 Bits() const {
    soft::X80 x;
    std::memcpy(&x.mant, &v_, 8);
    std::memcpy(&x.signExp, reinterpret_cast<const char*>(&v_) + 8, 2);
    return x;
  }
  static Extended FromBits(soft::X80 x) {
    Extended e;
    std::memcpy(&e.v_, &x.mant, 8);
    std::memcpy(reinterpret_cast<char*>(&e.v_) + 8, &x.signExp, 2);
    return e;
  }

  friend Extended operator+(Extended a, Extended b) { return Raw(a.v_ + b.v_); }
  friend Extended operator-(Extended a, Extended b) { return Raw(a.v_ - b.v_); }
  friend Extended operator*(Extended a, Extended b) { return Raw(a.v_ * b.v_); }
  friend Extended operator/(Extended a, Extended b) { return Raw(a.v_ / b.v_); }
  friend Extended operator-(Extended a) { return Raw(-a.v_); }
  friend bool operator==(Extended a, Extended b) { return a.v_ == b.v_; }
  friend bool operator<(Extended a, Extended b) { return a.v_ < b.v_; }
  friend bool operator<=(Extended a, Extended b) { return a.v_ <= b.v_; }
  friend bool operator>(Extended a, Extended b) { return a.v_ > b.v_; }
  friend bool operator>=(Extended a, Extended b) { return a.v_ >= b.v_; }
  friend Extended Sqrt(Extended a) { return Raw(__builtin_sqrtl(a.v_)); }
  friend Extended Abs(Extended a) { return Raw(__builtin_fabsl(a.v_)); }
  friend bool IsNaN(Extended a) { return a.v_ != a.v_; }
  // Truncated toward zero (the x87's integer store under its rounding
  // mode); INT64_MIN when the value is not in the 64-bit range.
  friend std::int64_t TruncInt64(Extended a) {
    std::int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(a.v_) : "st");
    return r;
  }

 private:
  static Extended Raw(long double v) {
    Extended e;
    e.v_ = v;
    return e;
  }
  long double v_ = 0.0L;
};

#else

class Extended {
 public:
  Extended() = default;
  Extended(double value) : x_(FromDouble(value)) {}
  template <std::integral I>
  Extended(I value)
      : x_(std::is_signed_v<I> ? soft::FromInt64(static_cast<std::int64_t>(value))
                               : soft::FromUint64(static_cast<std::uint64_t>(value))) {}

  double ToDouble() const { return soft::ToDouble(x_); }
  soft::X80 Bits() const { return x_; }
  static Extended FromBits(soft::X80 x) { return Raw(x); }

  [[gnu::always_inline]] friend Extended operator+(Extended a, Extended b) {
    return Raw(soft::Add(a.x_, b.x_));
  }
  [[gnu::always_inline]] friend Extended operator-(Extended a, Extended b) {
    return Raw(soft::Sub(a.x_, b.x_));
  }
  [[gnu::always_inline]] friend Extended operator*(Extended a, Extended b) {
    return Raw(soft::Mul(a.x_, b.x_));
  }
  [[gnu::always_inline]] friend Extended operator/(Extended a, Extended b) {
    return Raw(soft::Div(a.x_, b.x_));
  }
  friend Extended operator-(Extended a) { return Raw(soft::Neg(a.x_)); }
  friend bool operator==(Extended a, Extended b) { return soft::Compare(a.x_, b.x_) == 0; }
  friend bool operator<(Extended a, Extended b) { return soft::Compare(a.x_, b.x_) == -1; }
  friend bool operator<=(Extended a, Extended b) {
    const int c = soft::Compare(a.x_, b.x_);
    return c == -1 || c == 0;
  }
  friend bool operator>(Extended a, Extended b) { return soft::Compare(a.x_, b.x_) == 1; }
  friend bool operator>=(Extended a, Extended b) {
    const int c = soft::Compare(a.x_, b.x_);
    return c == 1 || c == 0;
  }
  friend Extended Sqrt(Extended a) { return Raw(soft::Sqrt(a.x_)); }
  friend Extended Abs(Extended a) { return Raw(soft::Abs(a.x_)); }
  friend bool IsNaN(Extended a) { return soft::IsNaN(a.x_); }
  friend std::int64_t TruncInt64(Extended a) { return soft::ToInt64(a.x_); }

 private:
  static Extended Raw(soft::X80 x) {
    Extended e;
    e.x_ = x;
    return e;
  }
  static soft::X80 FromDouble(double value) { return soft::FromDouble(value); }
  soft::X80 x_{};
};

#endif

// The operations, visible to ordinary lookup so that Reals find them too.
Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
Extended operator-(Extended a);
bool operator==(Extended a, Extended b);
bool operator<(Extended a, Extended b);
bool operator<=(Extended a, Extended b);
bool operator>(Extended a, Extended b);
bool operator>=(Extended a, Extended b);
Extended Sqrt(Extended a);
Extended Abs(Extended a);
bool IsNaN(Extended a);
std::int64_t TruncInt64(Extended a);

inline bool operator!=(Extended a, Extended b) { return !(a == b); }

// Stored REALs compare with each other and with doubles exactly as doubles
// (widening them changes no order, and a NaN is unordered either way).
// Templates, so that only these types take them, never values converted.
template <class A, class B>
concept DoubleComparable = (std::same_as<A, Real> &&
                            (std::same_as<B, Real> || std::same_as<B, double>)) ||
                           (std::same_as<A, double> && std::same_as<B, Real>);
template <class A, class B>
requires DoubleComparable<A, B>
inline bool operator==(A a, B b) { return static_cast<double>(a) == static_cast<double>(b); }
template <class A, class B>
requires DoubleComparable<A, B>
inline bool operator!=(A a, B b) { return static_cast<double>(a) != static_cast<double>(b); }
template <class A, class B>
requires DoubleComparable<A, B>
inline bool operator<(A a, B b) { return static_cast<double>(a) < static_cast<double>(b); }
template <class A, class B>
requires DoubleComparable<A, B>
inline bool operator<=(A a, B b) { return static_cast<double>(a) <= static_cast<double>(b); }
template <class A, class B>
requires DoubleComparable<A, B>
inline bool operator>(A a, B b) { return static_cast<double>(a) > static_cast<double>(b); }
template <class A, class B>
requires DoubleComparable<A, B>
inline bool operator>=(A a, B b) { return static_cast<double>(a) >= static_cast<double>(b); }

template <std::integral I>
inline Real::Real(I value) : value_(Extended(value).ToDouble()) {}
inline Real::Real(Extended value) : value_(value.ToDouble()) {}
inline Real::operator Extended() const { return Extended(value_); }

// The time of a run's step i of width dt, i x dt stored as a REAL. The
// portable arithmetic forms the exact product of i and dt's mantissa (a 32
// by 64-bit product) and cuts it to a double's 53 bits at once: cutting the
// product to the extended type first and then to the double gives the same
// bits, as both truncate.
#ifdef TARVEL_X87_ARITHMETIC
inline Real StepTime(std::uint32_t i, Extended dt) { return i * dt; }
#else
[[gnu::always_inline]] inline Real StepTime(std::uint32_t i, Extended dt) {
  const soft::X80 x = dt.Bits();
  const std::uint32_t biased = x.signExp;  // the sign's bit too: only positive widths
  if (i != 0 && biased - 1u < 0x7FFEu && static_cast<std::int64_t>(x.mant) < 0) {
    // i x mant = high (32 bits) : low (64 bits), at least 2^63.
    const std::uint64_t p0 = (x.mant & 0xFFFFFFFFu) * i, p1 = (x.mant >> 32) * i;
    const std::uint64_t mid = p1 + (p0 >> 32);
    const std::uint64_t high = mid >> 32, low = mid << 32 | (p0 & 0xFFFFFFFFu);
    const int shift = high == 0 ? 0 : 64 - std::countl_zero(high);  // 0 to 32
    const std::uint64_t top = shift == 0 ? low : high << (64 - shift) | low >> shift;
    // The product's 64 leading bits as the extended type holds them.
    const std::uint32_t exponent = biased + static_cast<std::uint32_t>(shift);
    if (exponent < 0x7FFFu) return soft::ToDouble({top, static_cast<std::uint16_t>(exponent)});
  }
  return i * dt;
}
#endif

// a + b stored (the sum toward zero) for two REALs. In WebAssembly the
// portable arithmetic adds them as doubles to nearest and steps the sum
// toward zero where it lies beyond the exact one (the error by Knuth's
// two-sum), when the sum is finite: there that is the faster (natively the
// integers' sum is).
namespace detail {

// a + b = hi + lo exactly (Knuth's two-sum), for a finite sum.
[[gnu::always_inline]] inline void ExactSum(double a, double b, double& hi, double& lo) {
  hi = a + b;
  const double bv = hi - a;
  lo = (a - (hi - bv)) + (b - bv);
}

// The value nearest + error stored (toward zero), for nearest the double
// nearest to it: one step nearer zero where nearest lies beyond the value.
// (Without a branch: which way a value rounds is a coin's toss.)
[[gnu::always_inline]] inline double TowardZero(double nearest, double error) {
  const bool beyond = error != 0 && (error < 0) != (nearest < 0);
  std::uint64_t bits;
  __builtin_memcpy(&bits, &nearest, 8);
  bits -= beyond ? 1 : 0;
  double stored;
  __builtin_memcpy(&stored, &bits, 8);
  return stored;
}

// The sum toward zero of x and y, for a finite sum and doubles computed
// as doubles.
[[gnu::always_inline]] inline double SumTowardZero(double x, double y) {
  double s, error;
  ExactSum(x, y, s, error);
  return TowardZero(s, error);
}

}  // namespace detail

#ifdef TARVEL_X87_ARITHMETIC
inline Real SumStored(Real a, Real b) { return a + b; }
#else
[[gnu::always_inline]] inline Real SumStored(Real a, Real b) {
#if defined(__wasm__) && FLT_EVAL_METHOD == 0
  const double x = a.Double(), y = b.Double(), s = x + y;
  if (__builtin_fabs(s) <= 0x1.fffffffffffffp1023) return detail::SumTowardZero(x, y);
#endif
  return a + b;
}
#endif

// (e - q x k) / r x dt stored as a REAL: an Euler step's increment. In
// WebAssembly the portable arithmetic takes it from an estimate in doubles
// where that decides the stored bits (for all but about one in a hundred
// steps), else the extended chain does; natively the chain always.
namespace detail {

// a x b = hi + lo exactly (Dekker's product: no fused multiply-add here),
// for |a|, |b| below 2^995 and a product of 0 or above 2^-969.
[[gnu::always_inline]] inline void ExactProduct(double a, double b, double& hi, double& lo) {
  const double ca = 134217729.0 * a, cb = 134217729.0 * b;
  const double ah = ca - (ca - a), al = a - ah, bh = cb - (cb - b), bl = b - bh;
  hi = a * b;
  lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// Whether a double's exponent lies within 2^-250 to 2^251 (or it is 0,
// where zero is allowed): no step below can overflow or underflow then.
[[gnu::always_inline]] inline bool ModestOrZero(double x, bool zero) {
  std::uint64_t bits;
  __builtin_memcpy(&bits, &x, 8);
  return ((bits >> 52 & 0x7FF) - (1023u - 250u) <= 500u) || (zero && (bits << 1) == 0);
}

// The stored increment from doubles, when they decide it; false when the
// extended chain must (doubles computed as doubles, to nearest).
//
// The chain truncates four times (q k, e minus it, the quotient, the
// product), each losing less than 2^-63 of its result: with P = q k,
// D = e - P and X = D dt / r exactly, its value V lies within
// 2^-63 (3 |X| + |P|) |dt / r| (1 + 2^-61) of X (the first truncation's
// loss shifts D by up to 2^-63 |P|, which cancellation can make large
// against D). The estimate vh + vl of X: D as dh + dl, exact but for one
// rounding of its low part (2^-105 (|e| + 2 |P|)), times dt / r as
// kh + kl (within 2^-104 of it), the product exact but for the low
// parts' roundings (below 2^-102 |X|). So V lies within
// B = 2^-61 (|vh| + |P| kh) of vh + vl, with room to spare for B's own
// roundings. Storing truncates, so it gives the same double for every
// value between two neighbouring doubles: when the double nearest to
// vh + vl is more than B away from it, and B is below 2^-56 of the value
// (every other double, zero too, lies at least 2^-54 of it away), no
// double lies within B of vh + vl, and V stores as vh + vl does (its sum
// toward zero exact, as in SumStored).
// The operands' ranges keep every value here finite and every product's
// low part exact.
[[gnu::always_inline]] inline bool FastStepIncrement(double e, double q, double k, double r,
                                                     double dt, double& out) {
  if (!(ModestOrZero(e, true) && ModestOrZero(q, true) && ModestOrZero(k, false) &&
        ModestOrZero(r, false) && ModestOrZero(dt, false))) {
    return false;
  }
  // dt / r as kh + kl (the remainder dt - kh r exact); the same for a
  // whole run, so a loop computes it once.
  double mh, ml;
  const double kh = dt / r;
  ExactProduct(kh, r, mh, ml);
  const double kl = ((dt - mh) - ml) / r;
  double ph, pl, s, t, dh, dl;
  ExactProduct(q, k, ph, pl);
  ExactSum(e, -ph, s, t);
  ExactSum(s, t - pl, dh, dl);
  double vh, vlp;
  ExactProduct(dh, kh, vh, vlp);
  const double vl = vlp + (dh * kl + dl * kh);
  // vh + vl = sum + error exactly, sum the double nearest to it.
  double sum, error;
  ExactSum(vh, vl, sum, error);
  const double bound = 0x1p-61 * (__builtin_fabs(vh) + __builtin_fabs(ph) * __builtin_fabs(kh));
  out = TowardZero(sum, error);
  return __builtin_fabs(error) > bound && bound < 0x1p-56 * __builtin_fabs(sum) &&
         __builtin_fabs(sum) >= 0x1p-600;
}

}  // namespace detail

[[gnu::always_inline]] inline Real StepIncrement(Real e, Real q, Real k, Real r, Real dt) {
#if defined(__wasm__) && FLT_EVAL_METHOD == 0
  double fast;
  if (detail::FastStepIncrement(e.Double(), q.Double(), k.Double(), r.Double(), dt.Double(),
                                fast)) {
    return fast;
  }
#endif
  return (e - q * Extended(k)) / Extended(r) * dt;
}

// Whether a value is neither an infinity nor a NaN.
inline bool IsFinite(Extended a) { return a - a == a - a; }

// The project's own functions on the extended type: the same bits on every
// target.
Extended Sin(Extended x);
Extended Log10(Extended x);  // x > 0

// factor x Sin(x) stored as a REAL. The portable arithmetic passes the
// value in and out as words: WebAssembly passes and returns the extended
// type through memory, which a step loop calling it pays for at every step.
#ifdef TARVEL_X87_ARITHMETIC
inline Real ScaledSin(Real factor, Extended x) { return factor * Sin(x); }
#else
double ScaledSinWords(double factor, std::uint64_t mant, std::uint32_t signExp);
[[gnu::always_inline]] inline Real ScaledSin(Real factor, Extended x) {
  const soft::X80 bits = x.Bits();
  return ScaledSinWords(factor.Double(), bits.mant, bits.signExp);
}
#endif

// The machine's rounding for as long as one of these lives: the machine's
// arithmetic (the program's run, a test or tool that computes as the
// machine) runs inside one, and the host's code (the front ends, formatting,
// libraries, the exact layer's doubles) in the host's own mode outside.
// On the x87 only its control word is switched: the host's doubles compute
// in SSE, whose mode is never changed, and the C library's formatting and
// reading follow the control word. The portable arithmetic keeps its
// rounding in its own code: there the guards do nothing.
class MachineRounding {
 public:
  MachineRounding();
  ~MachineRounding();
  MachineRounding(const MachineRounding&) = delete;
  MachineRounding& operator=(const MachineRounding&) = delete;

 private:
  std::uint16_t saved_ = 0;
};

// The host's own rounding inside the machine's: the machine's calls out to
// its host (waits, the printer port, notices) run in one.
class HostRounding {
 public:
  HostRounding();
  ~HostRounding();
  HostRounding(const HostRounding&) = delete;
  HostRounding& operator=(const HostRounding&) = delete;

 private:
  std::uint16_t saved_ = 0;
};

}  // namespace platform

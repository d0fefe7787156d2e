// 128-bit unsigned integers for the portable arithmetic. Where the target
// multiplies 64 x 64 -> 128 bits in hardware, the compiler's own 128-bit
// type; elsewhere (WebAssembly, where every 128-bit multiply and variable
// shift is a library call, or natively with TARVEL_NARROW_MULTIPLY for
// testing) a pair of 64-bit words whose products are formed from 32 x 32-bit
// ones, all inline.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

#if defined(__wasm__) || defined(TARVEL_NARROW_MULTIPLY)
#define TARVEL_NARROW_WORDS 1
#endif

namespace platform::wide {

// hi:lo = a x b.
[[gnu::always_inline]] constexpr void MulWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi,
                                              std::uint64_t& lo) {
#ifdef TARVEL_NARROW_WORDS
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  lo = mid << 32 | (p00 & 0xFFFFFFFFu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
#else
  __extension__ const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  lo = static_cast<std::uint64_t>(p);
  hi = static_cast<std::uint64_t>(p >> 64);
#endif
}

// floor((hi:lo) / d) for hi < d, and the remainder.
[[gnu::always_inline]] inline std::uint64_t DivWide(std::uint64_t hi, std::uint64_t lo,
                                                    std::uint64_t d, std::uint64_t& rem) {
#if defined(__x86_64__) && !defined(TARVEL_NARROW_WORDS)
  std::uint64_t q;
  asm("divq %[d]" : "=a"(q), "=d"(rem) : [d] "r"(d), "a"(lo), "d"(hi) : "cc");
  return q;
#elif !defined(TARVEL_NARROW_WORDS)
  __extension__ const unsigned __int128 n = static_cast<unsigned __int128>(hi) << 64 | lo;
  rem = static_cast<std::uint64_t>(n % d);
  return static_cast<std::uint64_t>(n / d);
#else
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  if ((d & (kBase - 1)) == 0) {
    // A divisor of 32 significant bits (the constants a solver divides by):
    // two exact digits of hi:lo >> 32 by d >> 32, each below 2^32 as hi < d.
    const std::uint64_t d1 = d >> 32;
    const std::uint64_t q1 = hi / d1, r1 = hi - q1 * d1;
    const std::uint64_t n0 = r1 << 32 | lo >> 32;
    const std::uint64_t q0 = n0 / d1;
    rem = (n0 - q0 * d1) << 32 | (lo & (kBase - 1));
    return q1 << 32 | q0;
  }
  // Two digits of 32 bits, each estimated from the divisor's top digit and
  // corrected (Knuth's algorithm D, as in Hacker's Delight's divlu).
  const int s = std::countl_zero(d);
  d <<= s;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t n32 = hi << s | ((lo >> 1) >> (63 - s));
  const std::uint64_t n10 = lo << s, n1 = n10 >> 32, n0 = n10 & 0xFFFFFFFFu;
  std::uint64_t q1 = n32 / d1, r = n32 - q1 * d1;
  while (q1 >= kBase || q1 * d0 > (r << 32 | n1)) {
    --q1;
    r += d1;
    if (r >= kBase) break;
  }
  const std::uint64_t n21 = (n32 << 32 | n1) - q1 * d;
  std::uint64_t q0 = n21 / d1;
  r = n21 - q0 * d1;
  while (q0 >= kBase || q0 * d0 > (r << 32 | n0)) {
    --q0;
    r += d1;
    if (r >= kBase) break;
  }
  rem = ((n21 << 32 | n0) - q0 * d) >> s;
  return q1 << 32 | q0;
#endif
}

#ifndef TARVEL_NARROW_WORDS

__extension__ typedef unsigned __int128 U128;

#else

class U128 {
 public:
  constexpr U128() = default;
  template <std::integral I>
  constexpr U128(I v)
      : hi_(std::is_signed_v<I> && v < 0 ? ~std::uint64_t{0} : 0),
        lo_(static_cast<std::uint64_t>(v)) {}
  template <std::integral I>
  constexpr explicit operator I() const {
    return static_cast<I>(lo_);
  }
  constexpr explicit operator bool() const { return (hi_ | lo_) != 0; }

  friend constexpr U128 operator+(U128 a, U128 b) {
    const std::uint64_t lo = a.lo_ + b.lo_;
    return Make(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
  }
  friend constexpr U128 operator-(U128 a, U128 b) {
    return Make(a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_);
  }
  friend constexpr U128 operator-(U128 a) { return U128() - a; }
  friend constexpr U128 operator*(U128 a, U128 b) {
    std::uint64_t hi = 0, lo = 0;
    MulWide(a.lo_, b.lo_, hi, lo);
    return Make(hi + a.hi_ * b.lo_ + a.lo_ * b.hi_, lo);
  }
  friend U128 operator/(U128 n, U128 d) {
    U128 q, r;
    DivMod(n, d, q, r);
    return q;
  }
  friend U128 operator%(U128 n, U128 d) {
    U128 q, r;
    DivMod(n, d, q, r);
    return r;
  }
  friend constexpr U128 operator&(U128 a, U128 b) { return Make(a.hi_ & b.hi_, a.lo_ & b.lo_); }
  friend constexpr U128 operator|(U128 a, U128 b) { return Make(a.hi_ | b.hi_, a.lo_ | b.lo_); }
  friend constexpr U128 operator^(U128 a, U128 b) { return Make(a.hi_ ^ b.hi_, a.lo_ ^ b.lo_); }
  friend constexpr U128 operator~(U128 a) { return Make(~a.hi_, ~a.lo_); }
  // Shift counts from 0 to 127, as for the built-in type.
  friend constexpr U128 operator<<(U128 a, int s) {
    if (s == 0) return a;
    if (s >= 64) return Make(a.lo_ << (s - 64), 0);
    return Make(a.hi_ << s | a.lo_ >> (64 - s), a.lo_ << s);
  }
  friend constexpr U128 operator>>(U128 a, int s) {
    if (s == 0) return a;
    if (s >= 64) return Make(0, a.hi_ >> (s - 64));
    return Make(a.hi_ >> s, a.lo_ >> s | a.hi_ << (64 - s));
  }
  friend constexpr bool operator==(U128 a, U128 b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
  friend constexpr std::strong_ordering operator<=>(U128 a, U128 b) {
    return a.hi_ != b.hi_ ? a.hi_ <=> b.hi_ : a.lo_ <=> b.lo_;
  }
  constexpr U128& operator+=(U128 b) { return *this = *this + b; }
  constexpr U128& operator-=(U128 b) { return *this = *this - b; }
  constexpr U128& operator|=(U128 b) { return *this = *this | b; }
  U128& operator/=(U128 b) { return *this = *this / b; }
  constexpr U128& operator<<=(int s) { return *this = *this << s; }
  constexpr U128& operator>>=(int s) { return *this = *this >> s; }

  constexpr std::uint64_t High() const { return hi_; }
  constexpr std::uint64_t Low() const { return lo_; }

 private:
  static constexpr U128 Make(std::uint64_t hi, std::uint64_t lo) {
    U128 r;
    r.hi_ = hi;
    r.lo_ = lo;
    return r;
  }
  static void DivMod(U128 n, U128 d, U128& q, U128& r) {
    if (d.hi_ == 0) {
      std::uint64_t rem = 0;
      const std::uint64_t qHi = n.hi_ / d.lo_;
      const std::uint64_t qLo = DivWide(n.hi_ % d.lo_, n.lo_, d.lo_, rem);
      q = Make(qHi, qLo);
      r = Make(0, rem);
      return;
    }
    // A divisor of more than 64 bits: a quotient below 2^64, bit by bit.
    q = 0;
    r = n;
    if (n < d) return;
    const int shift = std::countl_zero(d.hi_) - std::countl_zero(n.hi_);
    for (int k = shift; k >= 0; --k) {
      const U128 t = d << k;
      if (r >= t) {
        r -= t;
        q.lo_ |= std::uint64_t{1} << k;
      }
    }
  }

  std::uint64_t hi_ = 0;
  std::uint64_t lo_ = 0;
};

#endif

}  // namespace platform::wide

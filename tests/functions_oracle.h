// The project's own sine and log10 on the extended type against MPFR as the
// oracle: the error of each result in units of the last place of the 64-bit
// mantissa. Shared by the test and bench/functions_accuracy.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/arith.h"

namespace functions_oracle {

using platform::Extended;
using platform::soft::X80;

// An exact copy of an extended value in an MPFR number.
inline void Set(mpfr_t out, Extended v) {
  const X80 x = v.Bits();
  const int be = x.signExp & 0x7FFF;
  mpfr_set_ui(out, static_cast<unsigned long>(x.mant >> 32), MPFR_RNDN);
  mpfr_mul_2ui(out, out, 32, MPFR_RNDN);
  mpfr_add_ui(out, out, static_cast<unsigned long>(x.mant & 0xFFFFFFFFu), MPFR_RNDN);
  mpfr_mul_2si(out, out, (be == 0 ? 1 : be) - 16446, MPFR_RNDN);
  if ((x.signExp & 0x8000) != 0) mpfr_neg(out, out, MPFR_RNDN);
}

// |result - exact| in units of the last place of exact's 64-bit mantissa.
class Oracle {
 public:
  Oracle() { mpfr_inits2(320, x_, exact_, got_, diff_, static_cast<mpfr_ptr>(nullptr)); }
  ~Oracle() { mpfr_clears(x_, exact_, got_, diff_, static_cast<mpfr_ptr>(nullptr)); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  double SinError(Extended x) { return Error(x, platform::Sin(x), mpfr_sin); }
  double Log10Error(Extended x) { return Error(x, platform::Log10(x), mpfr_log10); }
  // Whether the result is exact's truncation toward zero.
  bool LastWasTruncation() const { return truncated_; }

 private:
  double Error(Extended x, Extended result, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    Set(x_, x);
    f(exact_, x_, MPFR_RNDN);
    Set(got_, result);
    mpfr_sub(diff_, got_, exact_, MPFR_RNDN);
    mpfr_abs(diff_, diff_, MPFR_RNDN);
    // The truncation lies below exact in magnitude, less than a unit away.
    truncated_ = mpfr_cmpabs(got_, exact_) <= 0;
    if (mpfr_zero_p(exact_)) return mpfr_zero_p(got_) ? 0.0 : 1e9;
    mpfr_mul_2si(diff_, diff_, 64 - mpfr_get_exp(exact_), MPFR_RNDN);
    const double ulps = mpfr_get_d(diff_, MPFR_RNDU);
    truncated_ = truncated_ && ulps < 1.0;
    return ulps;
  }
  mpfr_t x_, exact_, got_, diff_;
  bool truncated_ = false;
};

// Arguments of the kinds the system and its edges produce.
class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : rng_(seed) {}

  // omega t for the solver's range, and the kinds around it: tiny values,
  // values next to multiples of pi/2 and of pi/256, the largest of the range.
  Extended Sine() {
    constexpr double kRange = 2 * 3.141592653589793 * 32768;
    std::uniform_real_distribution<double> uniform(-kRange, kRange);
    const Extended jitter = 1.0 + 1e-10 * static_cast<double>(rng_() % 1000);
    switch (rng_() % 8) {
      case 0: return Extended(uniform(rng_)) * 1e-6;
      case 1: return Extended(uniform(rng_)) * std::ldexp(1.0, -static_cast<int>(rng_() % 60));
      case 2: {
        // Next to k pi/2: the double nearest, and its neighbours in extended.
        const auto k = static_cast<double>(rng_() % 131072);
        return Extended(k * 1.5707963267948966) * jitter;
      }
      case 3: {
        const auto k = static_cast<double>(rng_() % 8388608);
        return Extended(k) * 0.012271846303085130;  // pi/256
      }
      case 4: return Extended(kRange) * (1.0 - 1e-6 * static_cast<double>(rng_() % 1000));
      default: return Extended(uniform(rng_)) * jitter;
    }
  }

  // log10 over the whole range: powers of ten, near one, denormals, large.
  Extended Log10() {
    switch (rng_() % 6) {
      case 0: {
        Extended v = 1.0;
        const int n = static_cast<int>(rng_() % 40);
        for (int i = 0; i < n; ++i) v = v * 10;
        return v;
      }
      case 1: {
        const double offset = static_cast<double>(rng_() % 1000000) - 500000;
        return Extended(1.0) + Extended(std::ldexp(offset, -20 - static_cast<int>(rng_() % 60)));
      }
      case 2: {
        X80 x{(rng_() | (std::uint64_t{1} << 63)) >> (rng_() % 64), 0};
        return x.mant == 0 ? Extended(1.0) : Extended::FromBits(x);
      }
      default: {
        X80 x{rng_() | (std::uint64_t{1} << 63), static_cast<std::uint16_t>(1 + rng_() % 0x7FFE)};
        return Extended::FromBits(x);
      }
    }
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace functions_oracle

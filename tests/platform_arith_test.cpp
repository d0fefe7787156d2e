// The machine's arithmetic: the rule the types carry, and the two
// implementations agreeing bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "arith_differential.h"
#include "platform/arith.h"
#include "platform/wide.h"

namespace {

using platform::Extended;
using platform::Real;

std::uint64_t Bits(Real r) { return std::bit_cast<std::uint64_t>(r.Double()); }

TEST(Arithmetic, StoringRoundsTowardZero) {
  const Real third = Real(1.0) / 3;
  EXPECT_EQ(Bits(third), 0x3FD5555555555555ull);  // to nearest would end in ...5556
  const Real minusThird = Real(-1.0) / 3;
  EXPECT_EQ(Bits(minusThird), 0xBFD5555555555555ull);
  const Real fiveHundred = Real(1.0) / 0.002;
  EXPECT_EQ(fiveHundred, 499.99999999999994);
  // Too large for a double: the largest double, not infinity.
  const Real big = Extended(std::numeric_limits<double>::max()) * 2;
  EXPECT_EQ(big, std::numeric_limits<double>::max());
  // Below the double's range: its denormals, truncated, then zero.
  const Real tiny = Extended(std::numeric_limits<double>::denorm_min()) * 1.9;
  EXPECT_EQ(tiny, std::numeric_limits<double>::denorm_min());
  const Real gone = Extended(-std::numeric_limits<double>::denorm_min()) / 3;
  EXPECT_EQ(Bits(gone), 0x8000000000000000ull);  // minus zero
}

TEST(Arithmetic, IntermediatesKeepSixtyFourBits) {
  // The mapping offset of a 0.5 to 1 ms axis on columns 220 to 600.
  const Real xMin = Real(Real(0.5) / 1000) * 1000;
  const Real xMax = Real(Real(1.0) / 1000) * 1000;
  const Real xScale = (Real(600) - 220) / (xMax - xMin);
  const Real xOffset = 220 - xScale * xMin;
  EXPECT_EQ(xOffset, -159.99999999999997);
  // (1/3) x 3 stays below 1 in extended, and so does its double.
  const Real a = Extended(1.0) / 3 * 3;
  EXPECT_EQ(a, 0.99999999999999989);
  // 2^53 + 1 exists as an intermediate.
  const Extended e = Extended(9007199254740992.0) + 1;
  EXPECT_GT(e, 9007199254740992.0);
  EXPECT_EQ(Real(e), 9007199254740992.0);
}

TEST(Arithmetic, SignedZerosAndSpecialValues) {
  const Extended zero = 0.0, minusZero = -0.0;
  EXPECT_EQ(Bits(Real(zero + minusZero)), 0u);
  EXPECT_EQ(Bits(Real(minusZero + minusZero)), 0x8000000000000000ull);
  EXPECT_EQ(Bits(Real(Extended(1.5) - 1.5)), 0u);  // not minus zero toward zero
  EXPECT_EQ(Bits(Real(minusZero * 3)), 0x8000000000000000ull);
  EXPECT_EQ(Bits(Real(Sqrt(minusZero))), 0x8000000000000000ull);
  EXPECT_EQ(zero, minusZero);
  const Extended inf = Extended(1.0) / zero;
  EXPECT_FALSE(IsFinite(inf));
  EXPECT_TRUE(IsNaN(inf - inf));
  EXPECT_TRUE(IsNaN(Sqrt(Extended(-1.0))));
  EXPECT_FALSE(IsNaN(inf) || inf < 0.0);
  const Extended nan = inf - inf;
  EXPECT_FALSE(nan == nan || nan < 0.0 || nan > 0.0 || nan <= nan || nan >= nan);
  EXPECT_TRUE(nan != nan);
}

TEST(Arithmetic, ConversionsToIntegersTruncate) {
  struct Case {
    double value;
    std::int64_t whole;
  } const cases[] = {
      {2.9999, 2},
      {-2.9999, -2},
      {0.5, 0},
      {-0.0, 0},
      {1e18, 1000000000000000000},
      {9.3e18, INT64_MIN},  // beyond 64 bits
      {-9223372036854775808.0, INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncInt64(Extended(c.value)), c.whole) << c.value;
  EXPECT_EQ(TruncInt64(Extended(1.0) / 0.0), INT64_MIN);
  EXPECT_EQ(TruncInt64(Extended(std::uint64_t{18446744073709551615u}) / 2),
            9223372036854775807);  // 2^64 - 1 exists, halved
  EXPECT_EQ(Real(std::uint64_t{18446744073709551615u}), 18446744073709549568.0);  // truncated
}

TEST(Arithmetic, SquareRootTruncates) {
  EXPECT_EQ(Real(Sqrt(Extended(2.0))), 1.4142135623730949);  // to nearest: ...951
  EXPECT_EQ(Sqrt(Extended(6.25)), 2.5);
}

#if defined(__x86_64__)

// The build's own conversions (inline fast paths included) against the
// integer implementation's general ones.
TEST(Arithmetic, ConversionsOfThisBuildMatchTheGeneralOnes) {
  arith_differential::Operands gen(7);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = gen.Bits();
    if (i % 4 == 0) bits &= 0x800FFFFFFFFFFFFFull;
    const double d = std::bit_cast<double>(bits);
    if (d != d) continue;
    ASSERT_EQ(Extended(d).Bits(), platform::soft::FromDouble(d)) << bits;
    platform::soft::X80 x = gen.Any();
    if (i % 2 == 0) x = gen.Near(15360 - 80 + gen.Below(2200));
    if (platform::soft::IsNaN(x)) continue;
    const double got = Extended::FromBits(x).ToDouble(), want = platform::soft::ToDouble(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << std::hex << x.signExp << ":" << x.mant;
  }
}

// A quick sample; bench/arith_differential runs tens of millions.
TEST(Arithmetic, BothImplementationsAgreeBitForBit) {
  const arith_differential::Result r = arith_differential::Run(20261220, 20000);
  for (int op = 0; op < arith_differential::kOpCount; ++op) {
    EXPECT_GT(r.cases[op], 0u) << arith_differential::OpName(op);
    EXPECT_EQ(r.mismatches[op], 0u) << arith_differential::OpName(op);
  }
  EXPECT_EQ(r.firstMismatch, "");
}

// A step's time (the exact product of the step's number and width, cut to
// a double at once where the portable arithmetic can) against the x87's
// product stored as a double: widths across and past the double's range,
// step numbers from 0 to the largest.
TEST(Arithmetic, StepTimeIsTheStoredProduct) {
  arith_differential::Operands gen(13);
  const int mode = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  for (int k = 0; k < 300000; ++k) {
    const platform::soft::X80 dt = k % 4 == 0 ? gen.Any() : gen.Near(15360 - 80 + gen.Below(2200));
    std::uint32_t i = static_cast<std::uint32_t>(gen.Bits() >> gen.Below(64));
    if (k % 7 == 0) i = std::array<std::uint32_t, 4>{0, 1, 2, UINT32_MAX}[gen.Below(4)];
    const double want =
        static_cast<double>(static_cast<long double>(i) * arith_differential::ToLong(dt));
    const double got = platform::StepTime(i, Extended::FromBits(dt)).Double();
    if (want != want) {
      ASSERT_NE(got, got);
      continue;
    }
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << i << " x " << std::hex << dt.signExp << ":" << dt.mant;
  }
  std::fesetround(mode);
}

// A sum of two REALs stored, as the portable arithmetic forms it in doubles
// to nearest where it can, against the machine's extended sum stored: any
// bits (infinities, NaNs, denormals, zeros of both signs), and pairs near
// each other or far apart, of either sign, where the sum cancels or rounds.
TEST(Arithmetic, SumStoredIsTheExtendedSumStored) {
  arith_differential::Operands gen(17);
  auto real = [](std::uint64_t bits) { return platform::Real(std::bit_cast<double>(bits)); };
  for (int k = 0; k < 300000; ++k) {
    const std::uint64_t a = gen.Bits();
    std::uint64_t b = gen.Bits();
    if (k % 3 != 0) {
      // b's exponent up to 60 below a's (or the same, and near a itself).
      const std::uint64_t exponent =
          (a >> 52 & 0x7FF) - std::min<std::uint64_t>(gen.Below(61), a >> 52 & 0x7FF);
      b = (b & 0x800FFFFFFFFFFFFFull) | exponent << 52;
      if (k % 5 == 0) b = (a ^ gen.Below(16)) | (b & 0x8000000000000000ull);
    }
    const platform::Real x = real(a), y = real(b);
    const double got = platform::SumStored(x, y).Double();
    const double want = platform::Real(Extended(x) + Extended(y)).Double();
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << std::hex << a << " + " << b;
#if !defined(TARVEL_X87_ARITHMETIC) && FLT_EVAL_METHOD == 0
    // The two-sum form itself, which WebAssembly takes, wherever the sum
    // to nearest is finite.
    const double nearest = x.Double() + y.Double();
    if (std::abs(nearest) <= std::numeric_limits<double>::max()) {
      const double twoSum = platform::detail::SumTowardZero(x.Double(), y.Double());
      ASSERT_EQ(std::bit_cast<std::uint64_t>(twoSum), std::bit_cast<std::uint64_t>(want))
          << std::hex << a << " + " << b;
    }
#endif
  }
}

// The wide words' division of this build (in the narrow form, digit by
// digit, with its own path for divisors of 32 significant bits) against the
// compiler's 128-bit integers: quotient and remainder.
TEST(Arithmetic, WideDivisionGivesQuotientAndRemainder) {
  arith_differential::Operands gen(11);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t d = gen.Bits() | 1;
    switch (i % 4) {
      case 0: d &= 0xFFFFFFFF00000000ull; break;  // 32 significant bits
      case 1: d >>= gen.Below(64); break;
      case 2: d = ~std::uint64_t{0} << gen.Below(64); break;
      default: break;
    }
    if (d == 0) d = std::uint64_t{1} << 32;
    const std::uint64_t hi = i % 8 == 0 ? d - 1 : gen.Bits() % d;
    const std::uint64_t lo = i % 16 == 1 ? ~std::uint64_t{0} : gen.Bits();
    std::uint64_t rem = 0;
    const std::uint64_t q = platform::wide::DivWide(hi, lo, d, rem);
    __extension__ const unsigned __int128 n = static_cast<unsigned __int128>(hi) << 64 | lo;
    ASSERT_EQ(q, static_cast<std::uint64_t>(n / d)) << std::hex << hi << ":" << lo << " / " << d;
    ASSERT_EQ(rem, static_cast<std::uint64_t>(n % d)) << std::hex << hi << ":" << lo << " / " << d;
  }
}

#endif

#if FLT_EVAL_METHOD == 0

// An Euler step's increment (e - q k) / r dt stored, from doubles where
// they decide it (as WebAssembly takes it), against the extended chain
// stored, bit for bit: every step of the heaviest Draw's charges, the
// form's other R and C with random and cancelling operands, and operands
// at and past the doubles' ranges (zeros of both signs, denormals, the
// largest, infinities, NaNs).
TEST(Arithmetic, StepIncrementIsTheExtendedChainStored) {
  long cases = 0, decided = 0, differing = 0;
  auto check = [&](double e, double q, double k, double r, double dt) {
    const Real want = (Extended(e) - Extended(q) * Extended(k)) / Extended(r) * Real(dt);
    double fast = 0;
    ++cases;
    if (platform::detail::FastStepIncrement(e, q, k, r, dt, fast)) {
      ++decided;
      if (std::bit_cast<std::uint64_t>(fast) != Bits(want) && ++differing <= 5) {
        ADD_FAILURE() << std::hexfloat << "(" << e << " - " << q << " x " << k << ") / " << r
                      << " x " << dt << ": " << fast << ", not " << want.Double();
      }
    }
    EXPECT_EQ(Bits(platform::StepIncrement(e, q, k, r, dt)), Bits(want));
    return want;
  };

  // The heaviest Draw: period 0.0306 ms, 1,907,601 steps of 1 s, the sine
  // and the sine cut below zero, R = 2 kOhm, C = 1 uF.
  const Real period = Real(0.0306) / 1000;
  const Extended omega = Real(Real(6.283185307179586) / period);
  constexpr std::uint32_t kSteps = 1907601;
  const Real dt = Real(1.0) / kSteps;
  Real qSine = 0.0, qCut = 0.0;
  for (std::uint32_t i = 0; i < kSteps; ++i) {
    const Real source = platform::ScaledSin(10.0, omega * platform::StepTime(i, dt));
    qSine =
        platform::SumStored(qSine, check(source.Double(), qSine.Double(), 1e6, 2000, dt.Double()));
    const Real cut = source > 0.0 ? source : Real(0.0);
    qCut = platform::SumStored(qCut, check(cut.Double(), qCut.Double(), 1e6, 2000, dt.Double()));
  }
  // (Most steps decided by doubles: the comparison above is not empty.)
  EXPECT_GT(decided, cases * 95 / 100);

  arith_differential::Operands gen(41);
  auto uniform = [&gen]() { return static_cast<double>(gen.Bits() >> 11) * 0x1p-53; };
  const double kiloOhms[] = {0.001, 0.1, 1, 2, 4.7, 33, 1000, 1e6};
  const double microFarads[] = {0.0001, 0.01, 0.47, 1, 22, 1000, 1e5};
  for (const double kOhm : kiloOhms) {
    for (const double uF : microFarads) {
      const double k = Real(Extended(1000000) / Real(uF)).Double();
      const double r = Real(Real(kOhm) * Extended(1000)).Double();
      for (int n = 0; n < 4000; ++n) {
        const double step = Real(Real(kOhm * uF / 1000) / (20 + gen.Below(200000))).Double();
        const double e = (uniform() * 2 - 1) * 10;
        double q = (uniform() * 2 - 1) * 10 / k;
        if (n % 3 == 0) {
          // e close to or at q k, to nearest or stored: the difference cancels.
          q = Real(Real(e) / Extended(k)).Double();
          const double nearest = q * k;
          const double product = Real(Extended(q) * Extended(k)).Double();
          double near = n % 2 == 0 ? nearest : product;
          for (int ulps = gen.Below(5) - 2; ulps != 0; ulps += ulps < 0 ? 1 : -1)
            near = std::nextafter(near, ulps < 0 ? -HUGE_VAL : HUGE_VAL);
          check(near, q, k, r, step);
          continue;
        }
        check(e, q, k, r, step);
      }
    }
  }

  // Any exponents, the ranges' edges and the special values.
  const double specials[] = {0.0,        -0.0,      0x1p-1074,
                             -0x1p-1022, 0x1p-250,  0x1.fffffffffffffp250,
                             0x1p251,    -0x1p-251, 1e300,
                             HUGE_VAL,   NAN,       -1.5};
  auto any = [&](int range) {
    if (gen.Below(8) == 0) return specials[gen.Below(static_cast<int>(std::size(specials)))];
    return std::ldexp(uniform() + 0.5, gen.Below(2 * range + 1) - range) * (gen.Below(2) ? -1 : 1);
  };
  for (int n = 0; n < 300000; ++n) {
    const int range = n % 2 == 0 ? 300 : 1100;
    check(any(range), any(range), std::abs(any(range)), std::abs(any(range)), std::abs(any(range)));
  }
  EXPECT_EQ(differing, 0);
}

#endif

}  // namespace

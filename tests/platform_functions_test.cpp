// The project's own sine and log10: within one unit in the last place of the
// 64-bit mantissa (MPFR is the oracle), exact where the exact value is an
// extended number, and the same bits with either arithmetic (they use
// integers only).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "functions_oracle.h"
#include "platform/arith.h"

namespace {

using functions_oracle::Arguments;
using functions_oracle::Oracle;
using platform::Extended;

TEST(OwnFunctions, SineWithinOneUnitInTheLastPlace) {
  Oracle oracle;
  Arguments args(11);
  double worst = 0.0;
  int truncations = 0;
  constexpr int kCount = 40000;
  for (int i = 0; i < kCount; ++i) {
    const Extended x = args.Sine();
    const double error = oracle.SinError(x);
    truncations += oracle.LastWasTruncation();
    if (error > worst) worst = error;
    ASSERT_LT(error, 1.0) << "sin of " << std::hex << x.Bits().signExp << ":" << x.Bits().mant;
  }
  std::printf("sine: worst %.4f ulp, %d of %d exact truncations\n", worst, truncations, kCount);
}

TEST(OwnFunctions, Log10WithinOneUnitInTheLastPlace) {
  Oracle oracle;
  Arguments args(12);
  double worst = 0.0;
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    const Extended x = args.Log10();
    const double error = oracle.Log10Error(x);
    if (error > worst) worst = error;
    ASSERT_LT(error, 1.0) << "log10 of " << std::hex << x.Bits().signExp << ":" << x.Bits().mant;
  }
  std::printf("log10: worst %.4f ulp\n", worst);
}

TEST(OwnFunctions, ExactWhereTheValueIsExact) {
  Extended power = 1.0;
  for (int n = 0; n <= 27; ++n) {
    EXPECT_EQ(platform::Log10(power), n) << n;
    power = power * 10;
  }
  EXPECT_EQ(platform::Log10(Extended(1.0)), 0.0);
  EXPECT_EQ(platform::Sin(Extended(0.0)), 0.0);
  // A tiny x: sin x lies less than a unit below x, and the result stays on
  // or just above the exact value.
  const Extended tiny = 1e-30;
  EXPECT_EQ(platform::Sin(tiny), tiny);
}

TEST(OwnFunctions, SpecialValues) {
  const Extended zero = 0.0, inf = Extended(1.0) / zero;
  const Extended minusZero = -0.0;
  EXPECT_EQ(platform::Sin(minusZero).Bits().signExp, 0x8000);
  EXPECT_TRUE(IsNaN(platform::Sin(inf)));
  EXPECT_TRUE(IsNaN(platform::Log10(Extended(-1.0))));
  EXPECT_EQ(platform::Log10(zero), -inf);
  EXPECT_EQ(platform::Log10(inf), inf);
  // The system's largest argument and the sine of a value far beyond it.
  EXPECT_TRUE(IsFinite(platform::Sin(Extended(1e300))));
  EXPECT_LE(Abs(platform::Sin(Extended(1e300))), 1.0);
}

// ScaledSin forms most sines' products without the sine itself: it gives
// factor x Sin(x) stored, bit for bit, over every step of the heaviest
// Draw's source, random arguments with factors whose products overflow,
// underflow or are not numbers, and arguments near the multiples of pi/512
// where the sine's table changes its entry.
TEST(OwnFunctions, ScaledSineIsTheSineScaledAndStored) {
  const platform::MachineRounding rounding;
  int differing = 0;
  auto check = [&differing](double factor, Extended x) {
    const double scaled = platform::ScaledSin(factor, x).Double();
    const double plain = platform::Real(platform::Real(factor) * platform::Sin(x)).Double();
    if (std::memcmp(&scaled, &plain, sizeof scaled) != 0 && ++differing <= 5) {
      ADD_FAILURE() << factor << " x sin of " << std::hex << x.Bits().signExp << ":"
                    << x.Bits().mant;
    }
  };
  const platform::Real period = platform::Real(0.0306) / 1000;
  const Extended omega = platform::Real(platform::Real(6.283185307179586) / period);
  constexpr std::uint32_t kSteps = 1907601;
  const Extended dt = platform::Real(platform::Real(1.0) / kSteps);
  for (std::uint32_t i = 0; i < kSteps; ++i) check(10.0, omega * platform::StepTime(i, dt));

  std::mt19937_64 random(39);
  const double factors[] = {10.0, -3.7, 1.0,  0x1p-1070, -0x1p-1060, 1e308,
                            -0.0, 0.0,  1e-5, HUGE_VAL,  NAN,        0.1};
  for (int k = 0; k < 400000; ++k) {
    const std::uint64_t mant = random() | std::uint64_t{1} << 63;
    // Exponents from below the short reduction's to above it.
    const auto signExp = static_cast<std::uint16_t>((16446 - 76 + random() % 42) |
                                                    ((random() & 1) != 0 ? 0x8000 : 0));
    check(factors[k % std::size(factors)], Extended::FromBits({mant, signExp}));
  }
  for (int k = 0; k < 200000; ++k) {
    const double near = static_cast<double>(random() % 200000) * (M_PI / 512);
    const double offset = std::ldexp(static_cast<double>(random() % 2001) - 1000,
                                     -static_cast<int>(random() % 64) - 10);
    check(10.0, Extended(near) + Extended(offset));
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace

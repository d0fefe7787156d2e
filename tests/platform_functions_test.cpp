// The project's own sine and log10: within one unit in the last place of the
// 64-bit mantissa (MPFR is the oracle), exact where the exact value is an
// extended number, and the same bits with either arithmetic (they use
// integers only).
#include <gtest/gtest.h>

#include <cstdio>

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

}  // namespace

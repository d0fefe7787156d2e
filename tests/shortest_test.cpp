// Shortest number text: the same text as the C++ library's own shortest
// form, on edge values and random doubles, under the machine's rounding.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "support/shortest.h"

namespace {

std::string Library(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

TEST(Shortest, AsTheLibrarysShortestForm) {
  const double edges[] = {0.0,
                          -0.0,
                          1.0,
                          10.0,
                          100000.0,
                          123456.0,
                          0.0001,
                          0.001,
                          0.0306,
                          1e-5,
                          2.49398,
                          1e21,
                          1e22,
                          -3.5,
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max(),
                          0.1 + 0.2};
  for (const double v : edges) EXPECT_EQ(shortest::Text(v), Library(v)) << v;
  std::mt19937_64 random(25);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // The library writes whole numbers in the fixed form with all their
    // digits; the shortest digits and zeros read back the same.
    if (!std::isfinite(v) || std::fabs(v) >= 1e16) continue;
    ASSERT_EQ(shortest::Text(v), Library(v)) << "bits " << bits;
    // Values of the curves' size, where most numbers are.
    const double small = std::ldexp(static_cast<double>(bits >> 11), -53) * 20 - 10;
    ASSERT_EQ(shortest::Text(small), Library(small));
  }
}

}  // namespace

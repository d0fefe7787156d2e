// Real numbers to text and back, with the toward-zero rounding of the
// program (set by the test main).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "support/realconv.h"

namespace {

struct ToStringCase {
  double value;
  int digits;
  int width;
  std::size_t capacity;
  bool ok;
  std::string_view text;  // the bytes before the NUL fill
};

class RealToStringTest : public testing::TestWithParam<ToStringCase> {};

TEST_P(RealToStringTest, WritesTheFieldOrFailsEmpty) {
  const ToStringCase& c = GetParam();
  std::array<char, 40> buffer;
  buffer.fill('#');  // bytes past the capacity must stay untouched
  bool ok = !c.ok;
  realconv::RealToString(c.value, static_cast<std::int16_t>(c.digits),
                         static_cast<std::uint16_t>(c.width),
                         platform::Text(buffer.data(), c.capacity), ok);
  EXPECT_EQ(ok, c.ok);
  std::string expected(c.text);
  expected.resize(c.capacity, '\0');
  EXPECT_EQ(std::string(buffer.data(), c.capacity), expected);
  EXPECT_EQ(std::string(buffer.data() + c.capacity, buffer.size() - c.capacity),
            std::string(buffer.size() - c.capacity, '#'));
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kDenormal = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Fixed, RealToStringTest,
    testing::Values(
        ToStringCase{3.14159, 2, 6, 16, true, "  3.14"},
        ToStringCase{-10.2, 1, 5, 16, true, "-10.2"},  // a negative may fill the field
        ToStringCase{10.0, 1, 5, 16, true, " 10.0"}, ToStringCase{2.5, 0, 4, 16, true, "   3"},
        ToStringCase{-0.5, 0, 5, 16, true, "   -1"}, ToStringCase{0.125, 2, 6, 16, true, "  0.13"},
        ToStringCase{0.0, 2, 6, 16, true, "  0.00"},
        ToStringCase{-0.0, 2, 6, 16, true, "  0.00"},  // no sign for a negative zero
        ToStringCase{-0.004, 2, 6, 16, true, " -0.00"},
        ToStringCase{99.995, 2, 6, 16, false, ""},  // rounds up to 100.00
        ToStringCase{99.995, 2, 7, 16, true, " 100.00"},
        ToStringCase{5.0, 2, 5, 4, false, ""},  // the capacity is too small
        ToStringCase{1.0, 0, 9, 16, true, "        1"},
        ToStringCase{1.0, 0, 9, 4, true, "   1"},  // width cut to the capacity
        ToStringCase{-1.0, 0, 2, 2, true, "-1"},   // fills the array, no NUL
        ToStringCase{5.0, 0, 1, 16, false, ""},    // the sign position always counts
        ToStringCase{12345.678, 1, 8, 16, true, " 12345.7"},
        ToStringCase{12345.678, 1, 7, 16, false, ""}, ToStringCase{0.999, 2, 5, 16, true, " 1.00"},
        ToStringCase{0.3, 4, 9, 16, true, "   0.3000"},
        ToStringCase{-16.6667, 3, 9, 16, true, "  -16.667"},
        ToStringCase{1e5, 0, 10, 16, true, "    100000"}));

INSTANTIATE_TEST_SUITE_P(
    Floating, RealToStringTest,
    testing::Values(ToStringCase{12345.678, -3, 12, 16, true, "  1.235E+004"},
                    ToStringCase{-0.00123, -2, 10, 16, true, "-1.23E-003"},
                    ToStringCase{0.0, -2, 10, 16, true, " 0.00E+000"},
                    ToStringCase{9.996, -2, 10, 16, true, " 1.00E+001"},  // rounding carries
                    ToStringCase{1e300, -1, 9, 16, true, " 1.0E+300"},
                    ToStringCase{-2.5e-300, -1, 9, 16, true, "-2.5E-300"},
                    ToStringCase{1.0, -2, 9, 16, false, ""},  // needs 10 positions
                    ToStringCase{1.0, -2, 12, 9, false, ""}));

INSTANTIATE_TEST_SUITE_P(NotANumber, RealToStringTest,
                         testing::Values(ToStringCase{kInf, 2, 10, 16, false, ""},
                                         ToStringCase{-kInf, -2, 12, 16, false, ""},
                                         ToStringCase{kNaN, 0, 10, 16, false, ""},
                                         ToStringCase{kDenormal, -2, 12, 16, false, ""},
                                         ToStringCase{-kDenormal, 2, 10, 16, false, ""}));

TEST(RealToString, FailureClearsAnOldText) {
  std::array<char, 8> text;
  text.fill('x');
  bool ok = true;
  realconv::RealToString(123456.0, 2, 8, text, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::string(text.data(), text.size()), std::string(8, '\0'));
}

struct ToRealCase {
  std::string_view text;  // passed with a NUL after it unless noted
  bool ok;
  double value;
};

class StringToRealTest : public testing::TestWithParam<ToRealCase> {};

TEST_P(StringToRealTest, ParsesOrFailsWithZero) {
  const ToRealCase& c = GetParam();
  std::string text(c.text);
  text.push_back('\0');
  double value = 99.0;
  bool ok = !c.ok;
  realconv::StringToReal(text, value, ok);
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, StringToRealTest,
    testing::Values(ToRealCase{"12.5", true, 12.5}, ToRealCase{"  -3.25", true, -3.25},
                    ToRealCase{"1.5E3", true, 1500.0}, ToRealCase{"1.5e-2", true, 0.015},
                    ToRealCase{"+7", true, 7.0}, ToRealCase{"00012", true, 12.0},
                    ToRealCase{"5.", true, 5.0}, ToRealCase{".5", true, 0.5},
                    ToRealCase{".", true, 0.0}, ToRealCase{"-.25", true, -0.25},
                    ToRealCase{"2e+2", true, 200.0},
                    // A missing mantissa counts as 1.
                    ToRealCase{"E5", true, 100000.0}, ToRealCase{"-E2", true, -100.0},
                    ToRealCase{"+e1", true, 10.0},
                    // Mantissa digits before a point and the mark are kept:
                    // "5.E3" is 5000 as "5E3" is, on purpose and as the
                    // README says: taking an E after anything but a digit
                    // for a missing mantissa would give a plainly wrong 1000.
                    ToRealCase{"5.E3", true, 5000.0}, ToRealCase{".5E1", true, 5.0},
                    // What follows the byte that ends the scan is ignored.
                    ToRealCase{"12 34", true, 12.0}, ToRealCase{"5\t", true, 5.0},
                    ToRealCase{"1.5 E3", true, 1.5}, ToRealCase{"7e2 x", true, 700.0},
                    ToRealCase{"3\x01"
                               "9",
                               true, 3.0},
                    // Zeros and exponent digits inside the range test.
                    ToRealCase{"0e300", true, 0.0}, ToRealCase{"0001e2", true, 100.0},
                    ToRealCase{"0.01e10", true, 1e8}));

INSTANTIATE_TEST_SUITE_P(
    Refused, StringToRealTest,
    testing::Values(ToRealCase{"", false, 0.0}, ToRealCase{"   ", false, 0.0},
                    ToRealCase{"- 1", false, 0.0}, ToRealCase{"+-5", false, 0.0},
                    ToRealCase{"5-", false, 0.0}, ToRealCase{"1.2.3", false, 0.0},
                    ToRealCase{"1e", false, 0.0}, ToRealCase{"1e+", false, 0.0},
                    ToRealCase{"1e5e", false, 0.0}, ToRealCase{"abc", false, 0.0},
                    ToRealCase{"\t5", false, 0.0}, ToRealCase{"1e 5", false, 0.0},
                    ToRealCase{"1,5", false, 0.0}, ToRealCase{"-", false, 0.0},
                    ToRealCase{"\x82\x54", false, 0.0},  // a full-width digit
                    ToRealCase{"1e308", false, 0.0}, ToRealCase{"1E-308", false, 0.0},
                    ToRealCase{"10e307", false, 0.0}));  // two integer digits

TEST(StringToReal, ExponentRangeCountsSignificantDigits) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"1e307", true}, {"1E-307", true},  {"0001e307", true},  // leading zeros
      {"9e307", true}, {"0.5e308", true}, {"1.0e307", true},  {"100e306", false}, {"0e999", false},
  };
  for (const Case& c : cases) {
    double value = 0.0;
    bool ok = !c.ok;
    realconv::StringToReal(std::string_view(c.text, std::strlen(c.text) + 1), value, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(std::isfinite(value)) << c.text;
    }
  }
}

TEST(StringToReal, ReadsToTheEndOfAnArrayWithoutNul) {
  const char text[3] = {'2', '.', '5'};
  double value = 0.0;
  bool ok = false;
  realconv::StringToReal(text, value, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 2.5);
}

TEST(RealConversion, FormValuesSurviveTheRoundTrip) {
  // A value typed into the form is shown again with its own decimals.
  struct Case {
    const char* typed;
    int digits;
    const char* shown;
  } cases[] = {{"0.1", 1, "  0.1"},
               {"16.6667", 4, "  16.6667"},
               {"20", 0, "   20"},
               {"-3.3", 2, "-3.30"},
               {"1e-3", 3, " 0.001"}};
  for (const Case& c : cases) {
    double value = 0.0;
    bool ok = false;
    realconv::StringToReal(std::string_view(c.typed, std::strlen(c.typed) + 1), value, ok);
    ASSERT_TRUE(ok) << c.typed;
    std::array<char, 16> text{};
    realconv::RealToString(value, static_cast<std::int16_t>(c.digits),
                           static_cast<std::uint16_t>(std::strlen(c.shown)), text, ok);
    EXPECT_TRUE(ok) << c.typed;
    EXPECT_STREQ(text.data(), c.shown) << c.typed;
  }
}

}  // namespace

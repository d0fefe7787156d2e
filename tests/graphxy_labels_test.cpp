// Tick-label texts: whole-number labels with the kilo suffix, real labels
// with their decimals and milli suffix, and the texts shown for values the
// fixed forms cannot hold.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "graphxy/graphxy.h"
#include "test_graphxy.h"

namespace {

using graphxy_testing::GraphTest;

// The label in an array of the given capacity; the bytes behind the
// capacity must stay as they were.
template <typename F>
std::string Label(F fill, std::size_t capacity) {
  // The capacity must not exceed 48, or the text handed to fill would reach past this array; the
  // largest one used below is 21.
  std::array<char, 48> buffer;
  buffer.fill('#');
  fill(platform::Text(buffer.data(), capacity));
  for (std::size_t i = capacity; i < buffer.size(); ++i) {
    // No case expects this text, so a stray write fails the caller's comparison and shows its
    // cause.
    if (buffer[i] != '#') return "<overflow>";
  }
  // The length is measured within the capacity because a label may fill it and leave no room for a
  // NUL: "1000999999k" takes all 11 of 11.
  return std::string(buffer.data(),
                     platform::TextLength(platform::ConstText(buffer.data(), capacity)));
}

// beeps stands for exactly one started tone; in the table it goes with the k suffix and the
// exponent form.
struct IntegerCase {
  double value;
  std::size_t capacity;
  std::string_view text;
  bool beeps;
};

// GraphTest already is a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IntegerLabelTest : public GraphTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerLabelTest, ShowsTheTruncatedValue) {
  const IntegerCase& c = GetParam();
  const std::string text =
      Label([&](platform::Text t) { graphxy::IntegerLabelText(c.value, t); }, c.capacity);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(tm.host.TonesStarted(), c.beeps ? 1u : 0u);
}

// The fixed forms show the value times 1.001, cut off: 2.9999 becomes 3.0029 and shows 3, 32735
// becomes 32767.7 and shows 32767. The suffix cuts again, 40540.5 to 40k. The exponent form shows
// the value without the factor, 1E12.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerLabelTest,
    testing::Values(IntegerCase{10, 9, "10", false}, IntegerCase{2.9999, 9, "3", false},
                    IntegerCase{-20, 9, "-20", false}, IntegerCase{-0.5, 9, "-0", false},
                    IntegerCase{0.0, 9, "0", false}, IntegerCase{32735, 9, "32767", false},
                    IntegerCase{40000, 9, "40k", true}, IntegerCase{40500, 9, "40k", true},
                    IntegerCase{-40000, 9, "-40k", true}, IntegerCase{32767, 11, "32799", false},
                    // Beyond 16 bits the same rule goes on with more digits ...
                    IntegerCase{-32740, 9, "-32772", false}, IntegerCase{5.0e7, 9, "50049k", true},
                    IntegerCase{1.0e12, 11, "1000999999k", true},
                    // ... and the exponent form shows what does not fit.
                    IntegerCase{1.0e12, 9, "1E12", true}, IntegerCase{-3.0e13, 9, "-3E13", true},
                    IntegerCase{-1.5e20, 9, "-1.5E20", true}));

// milliMode moves the point where the m suffix starts: 0.05 shows 50.0m in mode 2 but 0.05 in
// modes 0 and 3, while 0.002 shows 2.0m in mode 3 too.
struct RealCase {
  double value;
  int milliMode;
  std::size_t capacity;
  std::string_view text;
};

class RealLabelTest : public GraphTest, public testing::WithParamInterface<RealCase> {};

TEST_P(RealLabelTest, ChoosesDecimalsAndSuffix) {
  const RealCase& c = GetParam();
  const std::string text = Label(
      [&](platform::Text t) {
        graphxy::RealLabelText(c.value, static_cast<std::int16_t>(c.milliMode), t);
      },
      c.capacity);
  EXPECT_EQ(text, c.text) << c.value;
}

// Unlike integer labels these round: 1.123456 gives 1.12346, and 9.99999e9 carries into the next
// power as 1E10. Zero of either sign is a bare 0.
INSTANTIATE_TEST_SUITE_P(
    Values, RealLabelTest,
    testing::Values(RealCase{0.5, 2, 9, "0.5"}, RealCase{0.25, 2, 9, "0.25"},
                    RealCase{3, 2, 9, "3.0"}, RealCase{12.5, 2, 9, "12.5"},
                    RealCase{150, 2, 9, "150.0"}, RealCase{-1.5, 2, 9, "-1.5"},
                    RealCase{0.05, 2, 9, "50.0m"}, RealCase{0.002, 2, 9, "2.0m"},
                    RealCase{0.05, 3, 21, "0.05"}, RealCase{0.002, 3, 21, "2.0m"},
                    RealCase{0.3, 2, 9, "0.3"}, RealCase{99.85, 2, 9, "99.85"},
                    RealCase{2.99999, 2, 9, "2.99999"}, RealCase{1.123456, 2, 9, "1.12346"},
                    RealCase{0.0, 2, 9, "0"}, RealCase{0.0, 3, 21, "0"}, RealCase{-0.0, 0, 9, "0"},
                    RealCase{99.9, 2, 9, "99.9"}, RealCase{0.09999, 2, 9, "0.09999"},
                    RealCase{0.05, 0, 16, "0.05"}, RealCase{123456.5, 2, 11, "123456.5"},
                    // Outside the fixed fields: a wider field, fewer decimals, or the
                    // exponent form, always inside the array.
                    RealCase{-150.5, 2, 9, "-150.5"}, RealCase{-1234.25, 2, 11, "-1234.25"},
                    RealCase{1234567.0, 2, 11, "1234567.0"}, RealCase{1234567.0, 2, 9, "1.2346E6"},
                    RealCase{-0.012345678, 2, 9, "-12.3457m"}, RealCase{-1.0e300, 2, 21, "-1E300"},
                    RealCase{9.99999e9, 2, 9, "1E10"}));

// The outcome depends on rounding toward zero: the double 0.3 lies just below 0.3, so times 10 it
// stays below 3 and does not count, where rounding to nearest would give 3. An excess such as
// 3.00001 from 0.300001 is accepted.
TEST_F(GraphTest, ScaledIsWholeCountsOnlyProductsOnOrJustAboveAWholeNumber) {
  struct Case {
    double value;
    std::uint16_t k;
    bool whole;
  } cases[] = {{0.5, 10, true},      {0.25, 10, false},           {0.25, 100, true},
               {0.3, 10, false},     {0.3, 10000, false},         {2.99999, 10, false},
               {0.300001, 10, true}, {3.0000000000001, 10, true}, {-1.5, 10, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(graphxy::ScaledIsWhole(c.value, c.k), c.whole) << c.value << " x " << c.k;
  }
}

}  // namespace

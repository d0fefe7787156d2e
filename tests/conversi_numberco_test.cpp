// Whole numbers to right-aligned text and typed text to whole numbers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/conversi.h"
#include "support/numberco.h"

namespace {

// The capacity is the length handed to CardToString, not the size of the buffer behind it, and the
// expected bytes include the NUL where one is written.
struct CardCase {
  unsigned n;
  unsigned width;
  std::size_t capacity;
  std::string_view bytes;  // every byte of the array
};

TEST(CardToString, RightAlignsAndCutsToTheArray) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the written \0 as part of the expected bytes; a plain C string would end
  // before it.
  const CardCase cases[] = {
      {0, 10, 41, "         0\0"sv},
      {65535, 10, 41, "     65535\0"sv},
      {12345, 3, 41, "12345\0"sv},  // wider than the field, written whole
      {7, 0, 4, "7\0"sv},
      {42, 10, 4, "  42"sv},   // the field is cut to the capacity, no NUL
      {12345, 0, 3, "345"sv},  // only the least significant digits fit
      {100, 3, 3, "100"sv},
      {9, 2, 1, "9"sv},
      {10, 2, 1, "0"sv},
  };
  for (const CardCase& c : cases) {
    // The buffer is larger than the largest capacity, 41, so the byte just past the capacity can
    // be read. The '#' marks the bytes that were not written.
    std::array<char, 48> text;
    text.fill('#');
    conversi::CardToString(static_cast<std::uint16_t>(c.n), static_cast<std::uint16_t>(c.width),
                           platform::Text(text.data(), c.capacity));
    // Bytes after the NUL are not written.
    std::string expected(c.bytes);
    // Fills the rest with the marker: for 7 with capacity 4 the expected bytes are "7", NUL, "##".
    expected.resize(c.capacity, '#');
    EXPECT_EQ(std::string(text.data(), c.capacity), expected)
        << c.n << " width " << c.width << " capacity " << c.capacity;
    // The byte right behind the array must still be the marker, which catches a write one too far.
    EXPECT_EQ(text[c.capacity], '#');
  }
}

// There is nothing to compare: the test passes when the call returns.
TEST(CardToString, EmptyArrayIsLeftAlone) { conversi::CardToString(5, 10, platform::Text()); }

struct ParseCase {
  std::string_view text;
  unsigned base;
  bool ok;
  unsigned value;  // when ok
};

class StringToCardTest : public testing::TestWithParam<ParseCase> {};

TEST_P(StringToCardTest, AcceptsOnlyZeroTo65535) {
  const ParseCase& c = GetParam();
  std::string text(c.text);
  text.push_back('\0');
  // A marker that no row expects as its result, so a value left alone can be told from one that
  // was stored.
  std::uint16_t value = 4711;
  // Starts as the opposite of what is expected, so the call must set it on success and on failure
  // alike.
  bool ok = !c.ok;
  numberco::StringToCard(text, static_cast<std::uint16_t>(c.base), value, ok);
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(value, c.ok ? c.value : 4711u);  // left alone on failure
}

// Spaces may stand before and after a sign but not behind the digits, and a tab is no space. A
// minus is accepted only with zero, as any other negative number is out of range.
INSTANTIATE_TEST_SUITE_P(
    Decimal, StringToCardTest,
    testing::Values(
        ParseCase{"42", 10, true, 42}, ParseCase{"  42", 10, true, 42},
        ParseCase{"+42", 10, true, 42}, ParseCase{"- 0", 10, true, 0}, ParseCase{"-0", 10, true, 0},
        ParseCase{"0042", 10, true, 42}, ParseCase{"  +  7", 10, true, 7},
        ParseCase{"65535", 10, true, 65535}, ParseCase{"0", 10, true, 0},
        ParseCase{"42 ", 10, false, 0}, ParseCase{"4 2", 10, false, 0}, ParseCase{"", 10, false, 0},
        ParseCase{"   ", 10, false, 0}, ParseCase{"-", 10, false, 0}, ParseCase{"+", 10, false, 0},
        ParseCase{"x1", 10, false, 0}, ParseCase{"70000", 10, false, 0},
        ParseCase{"65536", 10, false, 0}, ParseCase{"-5", 10, false, 0},
        ParseCase{"1A", 10, false, 0}, ParseCase{"--1", 10, false, 0},
        ParseCase{"2147483647", 10, false, 0},  // parses, out of range
        ParseCase{"2147483648", 10, false, 0},  // overflows
        ParseCase{"99999999999999999999", 10, false, 0}, ParseCase{"\t5", 10, false, 0}));

// A digit must be below the base: "a" fails in base 10 but is 10 in base 11. The upper limit is
// the same in each base: hexadecimal ffff is 65535, while 10000 is 65536 and fails.
INSTANTIATE_TEST_SUITE_P(
    OtherBases, StringToCardTest,
    testing::Values(ParseCase{"ff", 16, true, 255}, ParseCase{"FF", 16, true, 255},
                    ParseCase{"G", 16, false, 0}, ParseCase{"ffff", 16, true, 65535},
                    ParseCase{"10000", 16, false, 0}, ParseCase{"101", 2, true, 5},
                    ParseCase{"2", 2, false, 0}, ParseCase{"777", 8, true, 511},
                    ParseCase{"8", 8, false, 0}, ParseCase{"9", 9, false, 0},
                    ParseCase{"a", 10, false, 0}, ParseCase{"a", 11, true, 10},
                    ParseCase{"b", 11, false, 0}));

TEST(StringToCard, ReadsToTheEndOfAnArrayWithoutNul) {
  // Exactly three characters and no NUL, so the end must come from the array's size.
  const char text[3] = {' ', '1', '2'};
  std::uint16_t value = 0;
  bool ok = false;
  numberco::StringToCard(text, 10, value, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(value, 12);

  const char blanks[2] = {' ', ' '};
  numberco::StringToCard(blanks, 10, value, ok);
  EXPECT_FALSE(ok);
  // Still the 12 from the first call, since a failed parse stores nothing.
  EXPECT_EQ(value, 12);
}

}  // namespace

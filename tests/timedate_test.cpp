// The packed date and time from the machine's clock, its text, and the
// standard error output.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/stderr.h"
#include "support/timedate.h"
#include "test_machine.h"

namespace {

// One clock reading and what it must become. The date packs as (year - 1900) * 512 + month * 32 +
// day, so 1999-12-31 gives 50688 + 384 + 31 = 51103. From 2028 on this needs more than 16 bits,
// hence the 32-bit field. The minutes count from midnight, and millis joins seconds and
// hundredths: 58 and 50 give 58500.
struct ClockCase {
  platform::DateTime now;
  std::uint32_t date;
  std::uint16_t minutes, millis;
  const char* text;
};

TEST(TimeDate, PacksTheClockAndShowsIt) {
  const ClockCase cases[] = {
      {{1999, 12, 31, 23, 59, 58, 50}, 51103, 1439, 58500, "99-12-31 23:59:58"},
      {{1990, 1, 1, 0, 0, 0, 0}, 46113, 0, 0, "90-01-01 00:00:00"},
      {{1993, 5, 12, 10, 20, 7, 99}, 47788, 620, 7990, "93-05-12 10:20:07"},
      // From 2000 on the year shows its last two digits.
      {{2000, 2, 29, 12, 0, 0, 0}, 51293, 720, 0, "00-02-29 12:00:00"},
      {{2026, 3, 7, 9, 5, 59, 0}, 64615, 545, 59000, "26-03-07 09:05:59"},
      // Past the 16 bits of the packed date: the year stays whole.
      {{2027, 12, 31, 23, 59, 59, 0}, 65439, 1439, 59000, "27-12-31 23:59:59"},
      {{2028, 1, 1, 0, 0, 0, 0}, 65569, 0, 0, "28-01-01 00:00:00"},
      {{2099, 12, 31, 23, 59, 0, 0}, 102303, 1439, 0, "99-12-31 23:59:00"},
  };
  for (const ClockCase& c : cases) {
    testing_support::TestMachine tm("", c.now);
    timedate::DateTimeStamp stamp{};
    timedate::GetDateTime(stamp);
    EXPECT_EQ(stamp.date, c.date) << c.text;
    EXPECT_EQ(stamp.minutes, c.minutes) << c.text;
    EXPECT_EQ(stamp.millis, c.millis) << c.text;
    std::array<char, 18> text;
    // The text is 17 characters and a NUL, which fills the array exactly; a byte left unwritten
    // would still read '#'.
    text.fill('#');
    timedate::DateTimeToString(stamp, text);
    EXPECT_EQ(std::string(text.data(), text.size()), std::string(c.text) + '\0');
  }
}

TEST(TimeDate, TextIsCutToTheArray) {
  const timedate::DateTimeStamp stamp{51103, 1439, 58500};
  std::array<char, 8> date;
  timedate::DateTimeToString(stamp, date);
  // Eight bytes hold the date part and no NUL, so the string is built from the array's size and
  // not up to a terminator.
  EXPECT_EQ(std::string(date.data(), date.size()), "99-12-31");

  std::array<char, 40> wide;
  wide.fill('#');
  timedate::DateTimeToString(stamp, wide);
  EXPECT_EQ(std::string(wide.data(), 18), std::string("99-12-31 23:59:58") + '\0');
  // The NUL lands at index 17, so an untouched index 18 shows that a larger array is not padded.
  EXPECT_EQ(wide[18], '#');
}

class StdErrTest : public testing::Test {
 protected:
  StdErrTest() {
    // Each call of the sink becomes one entry, which lets the tests check the number and size of
    // the writes as well as the bytes.
    tm.host.stdErrSink = [this](const char* bytes, std::size_t count) {
      writes.emplace_back(bytes, count);
    };
  }
  std::string Joined() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
  testing_support::TestMachine tm;
  std::vector<std::string> writes;
};

TEST_F(StdErrTest, WritesByteByByteUpToTheNul) {
  const char text[] = "usage: x\0hidden";
  // sizeof passes the inner NUL and the bytes behind it too, so it is WriteError that has to stop
  // there.
  stderr_::WriteError(platform::ConstText(text, sizeof text));
  EXPECT_EQ(Joined(), "usage: x");
  for (const std::string& w : writes) EXPECT_EQ(w.size(), 1u);
}

TEST_F(StdErrTest, WritesAnArrayWithoutNulWhole) {
  const char text[3] = {'a', 'b', 'c'};
  stderr_::WriteErrorLine(text);
  EXPECT_EQ(Joined(), "abc\r\n");
  // Three letters, CR and LF, each in a write of its own.
  EXPECT_EQ(writes.size(), 5u);
}

TEST_F(StdErrTest, EmptyLineIsOnlyTheLineEnd) {
  // A size of 1 that covers just the NUL: the text is empty although its length is not zero.
  stderr_::WriteError(platform::ConstText("", 1));
  EXPECT_TRUE(writes.empty());
  stderr_::WriteErrorLine(platform::ConstText("", 1));
  EXPECT_EQ(Joined(), "\r\n");
}

TEST(StdErr, GoesToTheStandardErrorNotTheConsole) {
  testing_support::TestMachine tm;
  const std::string text = testing_support::Sjis("使い方");
  stderr_::WriteErrorLine(text);
  // With no sink set by the test, the host collects the bytes in stdErrText.
  EXPECT_EQ(tm.host.stdErrText, text + "\r\n");
  EXPECT_EQ(tm.RowTrimmed(0), "");
}

}  // namespace

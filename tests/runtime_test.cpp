// Run-time services: line input, the "?" prompt rule, number output, text
// services, the keyboard reads and the virtual clock of the headless host.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/text.h"
#include "test_machine.h"

namespace {

using testing_support::Sjis;
using testing_support::TestMachine;

void Write(std::string_view bytes) {
  platform::WriteText(platform::ConstText(bytes.data(), bytes.size()));
}

TEST(ReadTextLine, EditsEchoesAndStoresTheLine) {
  struct Case {
    const char* name;
    std::string keys;
    std::size_t size;
    std::string stored;  // the bytes stored; a NUL follows when shorter than size
    std::string echo;    // row 0 afterwards ("?" and what is left of the line)
  };
  const Case cases[] = {
      {"plain", "12.5<Enter>", 10, "12.5", "?12.5"},
      {"backspace", "1<Backspace>2<Enter>", 10, "2", "?2"},
      {"backspace removes both bytes of a double-byte character", "a亜<Backspace>x<Enter>", 10,
       "ax", "?ax"},
      {"backspace on an empty line", "<Backspace>5<Enter>", 10, "5", "?5"},
      {"escape clears the line", "ab亜<Esc>cd<Enter>", 10, "cd", "?cd"},
      {"extended keys do not edit", "<Left>a<Del><F1>b<Enter>", 10, "ab", "?ab"},
      {"kanji", "亜あ<Enter>", 10, Sjis("亜あ"), "?" + Sjis("亜あ")},
      {"cut at the buffer size", "abcdef<Enter>", 3, "abc", "?abc"},
      {"a double-byte character that does not fit", "a亜b<Enter>", 2, "ab", "?ab"},
      {"empty line", "<Enter>", 5, "", "?"},
      // The echo stays on its row: after "?" in column 0, 78 bytes.
      {"no more than the row holds", std::string(90, '7') + "<Enter>", 100, std::string(78, '7'),
       "?" + std::string(78, '7')},
      {"a double-byte character at the row's end", std::string(77, '7') + "亜<Enter>", 100,
       std::string(77, '7'), "?" + std::string(77, '7')},
      // Bytes that draw nothing are not taken, so Backspace removes what shows.
      {"tab", "5<Tab><Backspace><Enter>", 10, "", "?"},
      {"tab between digits", "1<Tab>2<Enter>", 10, "12", "?12"},
      {"DEL", "5\x7f<Backspace>7<Enter>", 10, "7", "?7"},
      {"control keys", "<Ctrl-A>4<Ctrl-Z><Enter>", 10, "4", "?4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm(c.keys);
    std::array<char, 120> buffer;
    buffer.fill('#');
    platform::ReadTextLine(platform::Text(buffer.data(), c.size));
    EXPECT_EQ(std::string(buffer.data(), c.stored.size()), c.stored);
    if (c.stored.size() < c.size) {
      EXPECT_EQ(buffer[c.stored.size()], '\0') << "NUL-terminated when shorter";
    }
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
    EXPECT_EQ(tm.RowTrimmed(0), c.echo);
    // CR LF after the line.
    EXPECT_EQ(tm.machine.console.column, 0);
    EXPECT_EQ(tm.machine.console.row, static_cast<int>(1 + c.stored.size()) / 80 + 1);
  }
}

TEST(ReadTextLine, AFirstByteWithoutItsSecondIsDropped) {
  // A first byte, then an extended key (Left): both go whole, nothing of
  // the scan code is typed; a first byte before Backspace: Backspace acts.
  TestMachine tm;
  const platform::Key keys[] = {{'1', 0},  {0x88, 0}, {0, 0x4B}, {'2', 0},
                                {0x88, 0}, {0x08, 0}, {'3', 0},  {0x0D, 0}};
  for (const platform::Key& k : keys) tm.machine.PushKey(k);
  std::array<char, 10> buffer{};
  platform::ReadTextLine(buffer);
  EXPECT_STREQ(buffer.data(), "13");
  EXPECT_EQ(tm.RowTrimmed(0), "?13");
}

TEST(ReadTextLine, QuestionMarkUnlessConsoleOutputSinceTheLastLineEnd) {
  struct Case {
    const char* name;
    std::function<void()> before;
    bool question;
  };
  const char none[] = "";
  const Case cases[] = {
      {"nothing written", [] {}, true},
      {"WriteText", [] { Write("x"); }, false},
      {"an empty WriteText", [&] { platform::WriteText(platform::ConstText(none, 1)); }, false},
      {"WriteLong", [] { platform::WriteLong(5, 0); }, false},
      {"WriteRealFixed", [] { platform::WriteRealFixed(1.5, 1, 0); }, false},
      {"WriteRealFloat", [] { platform::WriteRealFloat(1.5, 2, 0); }, false},
      {"WriteText then WriteLineEnd",
       [] {
         Write("x");
         platform::WriteLineEnd();
       },
       true},
      {"WriteLineEnd then WriteText",
       [] {
         platform::WriteLineEnd();
         Write("x");
       },
       false},
      {"DOS character output does not count", [] { platform::DosCharOut('x'); }, true},
      {"BIOS string does not count",
       [] { platform::BiosWriteString(0, 5, 14, platform::ConstText("x", 1), 1); }, true},
      {"an earlier ReadTextLine",
       [] {
         Write("x");
         std::array<char, 4> first{};
         platform::ReadTextLine(first);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm("a<Enter>b<Enter>");
    c.before();
    const int column = tm.machine.console.column, row = tm.machine.console.row;
    std::array<char, 8> buffer{};
    platform::ReadTextLine(buffer);
    const std::string line = tm.Row(row).substr(column);
    // Braced strings: GCC 12 warns falsely (-Wrestrict) on "?" + a temporary.
    const std::string expected =
        c.question ? std::string{'?', buffer[0]} : std::string{buffer[0], ' '};
    EXPECT_EQ(line.substr(0, 2), expected);
  }
}

std::string Output(const std::function<void()>& write) {
  TestMachine tm;
  write();
  return tm.RowTrimmed(0);
}

TEST(NumberOutput, LongFixedAndFloatFormats) {
  const platform::Real fiveHundred = platform::Real(1.0) / 0.002;  // 499.99999999999994
  ASSERT_LT(fiveHundred, 500.0);
  struct Case {
    std::function<void()> write;
    const char* expected;
  };
  using platform::WriteLong;
  using platform::WriteRealFixed;
  using platform::WriteRealFloat;
  const Case cases[] = {
      {[] { WriteLong(0, 0); }, "0"},
      {[] { WriteLong(-5, 3); }, " -5"},
      {[] { WriteLong(12345, 2); }, "12345"},
      {[] { WriteLong(-32768, 7); }, " -32768"},
      {[] { WriteLong(7, 4); }, "   7"},
      {[] { WriteLong(INT32_MIN, 0); }, "-2147483648"},
      {[=] { WriteRealFixed(fiveHundred, 1, 4); }, "500.0"},
      {[=] { WriteRealFixed(fiveHundred, 0, 3); }, "500"},
      {[] { WriteRealFixed(2.0, 1, 4); }, " 2.0"},
      {[] { WriteRealFixed(79.57747154594767, 1, 4); }, "79.6"},
      {[] { WriteRealFixed(6.283185307179586, 2, 2); }, "6.28"},
      {[] { WriteRealFixed(628.3185307179586, 0, 3); }, "628"},
      {[] { WriteRealFixed(-1.5, 3, 8); }, "  -1.500"},
      {[] { WriteRealFixed(9.9996, 3, 5); }, "10.000"},
      {[] { WriteRealFixed(0.0, 3, 5); }, "0.000"},
      {[] { WriteRealFixed(-0.0004, 3, 0); }, "-0.000"},
      {[] { WriteRealFixed(0.25, 1, 0); }, "0.3"},  // halves round away from zero
      {[] { WriteRealFixed(2.5, 0, 0); }, "3"},
      {[] { WriteRealFixed(-0.125, 2, 0); }, "-0.13"},
      {[] { WriteRealFixed(1e20, 0, 0); }, "100000000000000000000"},
      {[] { WriteRealFixed(0.1, 20, 0); }, "0.10000000000000000555"},
      {[] { WriteRealFloat(123456.0, 3, 7); }, " 1.23E+5"},
      {[] { WriteRealFloat(-0.000123456, 3, 0); }, "-1.23E-4"},
      {[] { WriteRealFloat(9.996, 3, 0); }, " 1.00E+1"},
      {[] { WriteRealFloat(0.0, 3, 0); }, " 0.00E+0"},
      {[] { WriteRealFloat(2.0, 1, 0); }, " 2.E+0"},
      {[] { WriteRealFloat(1.5, 2, 10); }, "    1.5E+0"},
      {[] { WriteRealFloat(1e300, 4, 0); }, " 1.000E+300"},
      {[] { WriteRealFloat(-2.5, 1, 0); }, "-3.E+0"},
      {[] { WriteRealFloat(-0.0034567, 2, 0); }, "-3.5E-3"},
      // The ends of the double's range: every digit exact.
      {[] { WriteRealFixed(5e-324, 3, 0); }, "0.000"},
      {[] { WriteRealFloat(5e-324, 3, 0); }, " 4.94E-324"},
      {[] { WriteRealFloat(2.2250738585072014e-308, 5, 0); }, " 2.2251E-308"},
      {[] { WriteRealFloat(1.7976931348623157e308, 8, 0); }, " 1.7976931E+308"},
      {[] { WriteRealFixed(1267650600228229401496703205376.0, 1, 0); },
       "1267650600228229401496703205376.0"},  // 2^100
      {[] { WriteRealFixed(9007199254740993.0, 1, 0); }, "9007199254740992.0"},
      {[] { WriteRealFixed(0.0000000000000000001, 19, 0); }, "0.0000000000000000001"},
      {[] { WriteRealFixed(0.00000000000000000005, 19, 0); }, "0.0000000000000000000"},  // below
      {[] { WriteRealFixed(0.000000000000000000051, 19, 0); }, "0.0000000000000000001"},
      {[] { WriteRealFixed(2.675, 2, 0); }, "2.67"},  // the double lies below 2.675
  };
  for (const Case& c : cases) EXPECT_EQ(Output(c.write), c.expected);
}

// The text a fixed number writes, the text it is said to write and its
// columns agree, on the short path (doubles up to 2^63, up to 19 decimals)
// and on the exact one beyond, where the Draw decides between the fixed
// and the exponent form.
TEST(NumberOutput, FixedTextAndColumnsAreWhatIsWritten) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::uint16_t decimals, width;
  };
  const Case cases[] = {
      {-9.9995, 3, 5},
      {0.0, 3, 7},
      {-0.0, 2, 0},
      {9223372036854774784.0, 0, 0},
      {9223372036854775808.0, 0, 0},
      {1e20, 2, 25},
      {0.1, 19, 0},
      {0.1, 20, 3},
      {5e-324, 19, 0},
      {-123456.789, 1, 12},
      {1e60, 0, 0},
      {kInf, 3, 7},
      {-kInf, 3, 0},
      {std::numeric_limits<double>::quiet_NaN(), 3, 5},
  };
  for (const Case& c : cases) {
    const std::string text = platform::RealFixedText(c.value, c.decimals, c.width);
    EXPECT_EQ(Output([&] { platform::WriteRealFixed(c.value, c.decimals, c.width); }), text)
        << c.value;
    EXPECT_EQ(platform::RealFixedColumns(c.value, c.decimals),
              platform::RealFixedText(c.value, c.decimals, 0).size())
        << c.value;
  }
}

// Texts of the text services, as the bytes before the first NUL.
std::string Str(platform::ConstText t) { return std::string(t.data(), platform::TextLength(t)); }

TEST(TextServices, CutToTheDestinationAndNulTerminatedWhenShorter) {
  using platform::ConstText;
  using platform::Text;
  const char abcdef[] = "abcdef";
  const char four[4] = {'w', 'x', 'y', 'z'};  // no NUL: the text ends with the array
  EXPECT_EQ(platform::TextLength(ConstText("abc\0def", 8)), 3u);
  EXPECT_EQ(platform::TextLength(ConstText(four, 4)), 4u);
  EXPECT_EQ(platform::TextLength(ConstText()), 0u);

  struct Case {
    const char* name;
    std::function<void(Text)> op;
    std::size_t capacity;
    std::string expected;
  };
  const Case cases[] = {
      {"copy", [&](Text d) { platform::TextCopy(abcdef, d); }, 10, "abcdef"},
      {"copy cut", [&](Text d) { platform::TextCopy(abcdef, d); }, 3, "abc"},
      {"copy of an unterminated text", [&](Text d) { platform::TextCopy(ConstText(four, 4), d); },
       10, "wxyz"},
      {"slice", [&](Text d) { platform::TextSlice(abcdef, 2, 3, d); }, 10, "cde"},
      {"slice past the end", [&](Text d) { platform::TextSlice(abcdef, 6, 3, d); }, 10, ""},
      {"slice longer than the rest", [&](Text d) { platform::TextSlice(abcdef, 4, 100, d); }, 10,
       "ef"},
      {"slice cut", [&](Text d) { platform::TextSlice(abcdef, 1, 4, d); }, 2, "bc"},
      {"concat", [&](Text d) { platform::TextConcat("ab", "cd", d); }, 10, "abcd"},
      {"concat cut", [&](Text d) { platform::TextConcat("ab", "cd", d); }, 3, "abc"},
      {"concat cut inside a", [&](Text d) { platform::TextConcat(abcdef, "xy", d); }, 4, "abcd"},
      {"concat with itself",
       [&](Text d) {
         platform::TextCopy("ab", d);
         platform::TextConcat(d, d, d);
       },
       8, "abab"},
      {"concat onto the front of itself",
       [&](Text d) {
         platform::TextCopy("ab", d);
         platform::TextConcat("xyz", d, d);
       },
       8, "xyzab"},
      {"delete",
       [&](Text d) {
         platform::TextCopy(abcdef, d);
         platform::TextDelete(d, 1, 2);
       },
       10, "adef"},
      {"delete to the end",
       [&](Text d) {
         platform::TextCopy(abcdef, d);
         platform::TextDelete(d, 1, 1000);
       },
       10, "a"},
      {"delete past the end",
       [&](Text d) {
         platform::TextCopy(abcdef, d);
         platform::TextDelete(d, 9, 1);
       },
       10, "abcdef"},
      {"delete in a full array",
       [&](Text d) {
         platform::TextCopy(abcdef, d);
         platform::TextDelete(d, 0, 1);
       },
       6, "bcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<char, 16> buffer;
    buffer.fill('#');
    c.op(Text(buffer.data(), c.capacity));
    const Text dst(buffer.data(), c.capacity);
    EXPECT_EQ(Str(dst), c.expected);
    if (c.expected.size() < c.capacity) {
      EXPECT_EQ(buffer[c.expected.size()], '\0');
    }
    EXPECT_EQ(buffer[c.capacity], '#') << "written past the array";
  }

  // A long text is not cut short by the concatenation's own work space.
  std::string big(5000, 'b');
  big += '\0';
  std::string out(6000, '#');
  platform::TextConcat("a", ConstText(big.data(), big.size()),
                       platform::Text(out.data(), out.size()));
  EXPECT_EQ(platform::TextLength(ConstText(out.data(), out.size())), 5001u);
}

TEST(TextServices, LongToText) {
  struct Case {
    std::int32_t value;
    std::uint16_t base;
    std::size_t capacity;
    bool ok;
    std::string expected;
  };
  const Case cases[] = {
      {0, 10, 4, true, "0"},
      {-255, 16, 4, true, "-FF"},
      {255, 2, 8, true, "11111111"},
      {INT32_MIN, 10, 11, true, "-2147483648"},
      {INT32_MAX, 16, 8, true, "7FFFFFFF"},
      {12345, 10, 4, false, ""},
      {-1, 10, 1, false, ""},
      {5, 1, 4, false, ""},
      {5, 17, 4, false, ""},
  };
  for (const Case& c : cases) {
    std::array<char, 16> buffer;
    buffer.fill('#');
    const platform::Text dst(buffer.data(), c.capacity);
    EXPECT_EQ(platform::LongToText(c.value, c.base, dst), c.ok) << c.value << " base " << c.base;
    EXPECT_EQ(Str(dst), c.expected) << c.value << " base " << c.base;
    EXPECT_EQ(buffer[c.capacity], '#');
  }
}

TEST(Keyboard, ExtendedKeysReadAsZeroThenScanCodeByEitherRead) {
  enum Read { kBios, kDos };
  struct Case {
    const char* name;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"BIOS reads", {kBios, kBios, kBios, kBios, kBios}},
      {"DOS reads", {kDos, kDos, kDos, kDos, kDos}},
      {"mixed", {kBios, kDos, kDos, kBios, kDos}},
      {"mixed the other way", {kDos, kBios, kBios, kDos, kBios}},
  };
  const std::uint8_t expected[] = {0, 0x48, 'a', 0, 0x3B};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm("<Up>a<F1>");
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      const bool extendedFirstHalf = expected[i] == 0;
      const std::uint8_t got =
          c.reads[i] == kBios ? platform::ReadKeyCode() : platform::ConsoleReadChar();
      EXPECT_EQ(got, expected[i]) << "read " << i;
      if (extendedFirstHalf) {
        EXPECT_TRUE(platform::KeyWaiting()) << "the scan code waits";
        EXPECT_TRUE(platform::ConsoleCharWaiting());
      }
    }
  }
}

TEST(VirtualTime, KeysArriveOneAtATimeAfterTheirGap) {
  TestMachine tm("ab<Enter>c<Wait 500>d<Wait 300><Wait 200>ef");
  EXPECT_EQ(platform::ReadKeyCode(), 'a');
  EXPECT_EQ(tm.host.ElapsedMs(), 100u);
  // The checks of a program that only polls move the clock straight to the
  // next key's arrival: the first check 1 ms, the next one the rest.
  int checks = 0;
  while (!platform::KeyWaiting()) ++checks;
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(tm.host.ElapsedMs(), 200u);
  EXPECT_EQ(platform::ConsoleReadChar(), 'b');
  EXPECT_EQ(platform::ReadKeyCode(), '\r');
  EXPECT_EQ(tm.host.ElapsedMs(), 300u);
  // Whatever the program does after Enter, the next key is not there yet.
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKeyCode(), 'c');
  EXPECT_EQ(tm.host.ElapsedMs(), 400u);
  EXPECT_EQ(platform::ReadKeyCode(), 'd');
  EXPECT_EQ(tm.host.ElapsedMs(), 900u);
  EXPECT_EQ(platform::ReadKeyCode(), 'e');
  EXPECT_EQ(tm.host.ElapsedMs(), 1400u) << "waits in a row add up";
  // A key arrives while the program waits, and is there when it looks.
  platform::WaitMilliseconds(2000);
  EXPECT_EQ(tm.host.ElapsedMs(), 3400u);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKeyCode(), 'f');
  EXPECT_EQ(tm.host.ElapsedMs(), 3400u);
  EXPECT_EQ(tm.host.UnreadKeys(), 0u);
}

TEST(VirtualTime, TheRunEndsWhenTheScriptIsUsedUpAndTheProgramWaits) {
  {
    SCOPED_TRACE("a blocking read");
    TestMachine tm("a");
    EXPECT_EQ(platform::ReadKeyCode(), 'a');
    EXPECT_THROW(platform::ReadKeyCode(), frontend::EndOfRun);
  }
  {
    SCOPED_TRACE("a line input");
    TestMachine tm("12");
    std::array<char, 8> buffer{};
    EXPECT_THROW(platform::ReadTextLine(buffer), frontend::EndOfRun);
  }
  {
    SCOPED_TRACE("1000 ms of checks that find nothing");
    TestMachine tm("<Up>");
    EXPECT_EQ(platform::ReadKeyCode(), 0);
    const std::uint64_t read = tm.host.ElapsedMs();
    EXPECT_TRUE(platform::KeyWaiting());  // the scan code
    EXPECT_EQ(platform::ReadKeyCode(), 0x48);
    int checks = 0;
    try {
      for (;;) {
        ASSERT_FALSE(platform::KeyWaiting());
        ASSERT_LT(++checks, 100000) << "the run does not end";
      }
    } catch (const frontend::EndOfRun&) {
    }
    EXPECT_EQ(checks, 999);
    EXPECT_EQ(tm.host.ElapsedMs(), read + 1000);
  }
  {
    SCOPED_TRACE("an empty script");
    TestMachine tm("");
    EXPECT_THROW(platform::ConsoleReadChar(), frontend::EndOfRun);
  }
  {
    SCOPED_TRACE("a key still in the queue keeps the run going");
    TestMachine tm("a");
    for (int i = 0; i < 200; ++i) platform::KeyWaiting();
    for (int i = 0; i < 3000; ++i) EXPECT_TRUE(platform::KeyWaiting());
    EXPECT_EQ(platform::ReadKeyCode(), 'a');
  }
}

TEST(VirtualTime, DateAndTimeFollowTheClockFromTheStartTime) {
  struct Case {
    platform::DateTime start;
    std::uint32_t waitMs;
    platform::DateTime expected;
  };
  const Case cases[] = {
      {{1993, 5, 12, 10, 20, 0, 0}, 0, {1993, 5, 12, 10, 20, 0, 0}},
      {{1993, 5, 12, 10, 20, 0, 0}, 61234, {1993, 5, 12, 10, 21, 1, 23}},
      {{1999, 12, 31, 23, 59, 58, 50}, 1500, {2000, 1, 1, 0, 0, 0, 0}},
      {{2000, 2, 28, 23, 59, 59, 0}, 1000, {2000, 2, 29, 0, 0, 0, 0}},
      {{1999, 2, 28, 23, 59, 59, 0}, 1000, {1999, 3, 1, 0, 0, 0, 0}},
      {{1990, 1, 1, 0, 0, 0, 0}, 86400000u * 3, {1990, 1, 4, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TestMachine tm("", c.start);
    platform::WaitMilliseconds(c.waitMs);
    const platform::DosDate d = platform::DosGetDate();
    const platform::DosTime t = platform::DosGetTime();
    const platform::DateTime& e = c.expected;
    EXPECT_EQ(d.year, e.year);
    EXPECT_EQ(d.month, e.month);
    EXPECT_EQ(d.day, e.day);
    EXPECT_EQ(t.hour, e.hour);
    EXPECT_EQ(t.minute, e.minute);
    EXPECT_EQ(t.second, e.second);
    EXPECT_EQ(t.hundredths, e.hundredths) << c.start.year << " + " << c.waitMs;
  }
  // Time spent waiting for keys counts as well.
  TestMachine tm("a<Wait 5000>b");
  platform::ReadKeyCode();
  platform::ReadKeyCode();
  EXPECT_EQ(platform::DosGetTime().second, 5);
  EXPECT_EQ(platform::DosGetTime().hundredths, 10);
}

}  // namespace

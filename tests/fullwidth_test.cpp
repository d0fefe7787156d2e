// Numbers typed in full width (a Japanese input method's "２．５") are read
// as their ASCII forms in the form's values, in the key scripts and the
// named parameters, in both languages; the memo keeps what was typed.
#include <gtest/gtest.h>

#include <string>

#include "app/items.h"
#include "support/fullwidth.h"
#include "test_files.h"
#include "test_machine.h"

namespace {

using tarveld::Item;
using tarveld::KeysTo;
using testing_support::Sjis;

// Feeds full-width numbers to the two narrowing functions directly, then to the built program
// through typed keys and named parameters. The program tests run a session with full-width input
// and, for accepted values, compare its screen text with that of an ASCII twin. Refused values are
// checked through the error output instead.
TEST(FullWidth, DigitsPointSignsAndEBecomeAscii) {
  struct Case {
    const char* typed;
    const char* read;
  } const cases[] = {
      {"２．５", "2.5"},
      {"１Ｅ３", "1E3"},
      {"＋３ｅ－２", "+3e-2"},
      {"－０．５", "-0.5"},
      {"2．5", "2.5"},
      {"０１２３４５６７８９", "0123456789"},
      {"ａ", "ａ"},
      {"周期", "周期"},
      {"２ms", "2ms"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string sjis = Sjis(c.typed);
    // A full-width character takes two bytes in Shift-JIS and its ASCII form one, so "２．５" shrinks
    // from six bytes to three. The NUL goes in with the text, and c_str() below reads the result
    // up to the first NUL.
    sjis.push_back('\0');
    fullwidth::NarrowNumber(sjis);
    EXPECT_EQ(std::string(sjis.c_str()), Sjis(c.read)) << c.typed;
    EXPECT_EQ(fullwidth::NarrowNumberUtf8(c.typed), c.read) << c.typed;
  }
  EXPECT_EQ(fullwidth::NarrowNumberUtf8("\u22121"), "-1");  // the minus sign
  // A lead byte at the end without its second byte stays as it is.
  char cut[] = "2\x82";
  // 82h leads the full-width digits in Shift-JIS, but here the array's NUL follows it and must not
  // be taken as a second byte.
  fullwidth::NarrowNumber(cut);
  EXPECT_EQ(std::string(cut), "2\x82");
}

struct Session {
  int status;
  std::string err;
  std::string text;  // UTF-8
};

// The fixed clock keeps two runs comparable. The screen text is read while the scratch directory
// still exists.
Session RunKeys(const std::string& lang, const std::string& args, const std::string& keys) {
  testing_support::ScratchDir scratch;
  testing_support::WriteFile(scratch.Dir() / "keys.txt", keys);
  const testing_support::RunResult r =
      testing_support::RunBinary(TARVEL_BINARY, scratch,
                                 "--headless --lang " + lang +
                                     " --clock 2026-12-20T09:00:00 --keys-file keys.txt " +
                                     "--text screen.txt " + args);
  return {r.status, r.err, testing_support::ReadFile(scratch.Dir() / "screen.txt")};
}

// Rows count from 0. The row must exist: past the last newline, npos + 1 wraps to 0 and the search
// restarts at the top.
std::string Row(const std::string& text, std::size_t row) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < row; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Ends back on the memo, so that calls can be joined into one key script.
std::string Set(Item item, const std::string& value) {
  return KeysTo(item) + "<Enter>" + value + "<Enter>" + KeysTo(item, Item::memo);
}

TEST(FullWidth, TypedValuesAreReadAsNumbersAndTheMemoKeepsThem) {
  for (const std::string lang : {"ja", "en"}) {
    const Session typed = RunKeys(lang, "",
                                  Set(Item::period, "２．５") + Set(Item::angle, "１Ｅ２") +
                                      Set(Item::end, "＋１２") + Set(Item::memo, "２．５ｍｓ"));
    const Session ascii = RunKeys(lang, "",
                                  Set(Item::period, "2.5") + Set(Item::angle, "1E2") +
                                      Set(Item::end, "+12") + Set(Item::memo, "２．５ｍｓ"));
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.err, "") << lang;
    for (const Item item : {Item::period, Item::angle, Item::end}) {
      EXPECT_EQ(Row(typed.text, tarveld::ScreenRow(item)),
                Row(ascii.text, tarveld::ScreenRow(item)))
          << lang;
    }
    // Equal rows alone would also pass if both sessions had ignored the value.
    EXPECT_NE(Row(typed.text, tarveld::ScreenRow(Item::period)).find("2.5"), std::string::npos);
    EXPECT_NE(Row(typed.text, tarveld::ScreenRow(Item::memo)).find("２．５ｍｓ"), std::string::npos)
        << Row(typed.text, tarveld::ScreenRow(Item::memo));
  }
}

TEST(FullWidth, ARefusedValueNamesWhatWasTyped) {
  // Two kinds of refusal: the ｘ makes the first no number, while ４００ reads as 400 and exceeds 360.
  // Both messages quote the full-width text.
  const Session en = RunKeys("en", "", Set(Item::period, "２．５ｘ") + Set(Item::angle, "４００"));
  EXPECT_EQ(en.err,
            "tarvel: period: a number from 0 to 1000 ms ('２．５ｘ' is not a number)\n"
            "tarvel: conduction angle: a number from 0 to 360 degrees (not ４００)\n");
  const Session ja = RunKeys("ja", "", Set(Item::period, "１５００"));
  EXPECT_EQ(ja.err, "tarvel: 周期: 0 から 1000 ms までの数値。１５００ は範囲外です\n");
}

TEST(FullWidth, NamedParametersTakeThemAsTheFormDoes) {
  const Session named = RunKeys("ja", "--period ２．５ --angle １Ｅ２ --draw", "");
  const Session ascii = RunKeys("ja", "--period 2.5 --angle 1E2 --draw", "");
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.text, ascii.text);
  // Unlike a value refused in the form, a refused parameter is checked to end the run with status
  // 2.
  const Session refused = RunKeys("en", "--period １５００", "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("outside 0 to 1000 ms"), std::string::npos) << refused.err;
}

}  // namespace

// Control characters of outside text written out for a message.
#include <gtest/gtest.h>

#include "support/quoted.h"

namespace {

TEST(Quoted, ControlCharactersAreWrittenOutTheRestStays) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"plain 日本語 text\twith a tab", "plain 日本語 text\twith a tab"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"bell\a line\nreturn\r del\x7f", "bell\\x07 line\\x0areturn\\x0d del\\x7f"},
      // C1 controls in UTF-8 (CSI U+009B), and bytes that are no UTF-8.
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},
      {"\x9b"
       "31m \xff \xc0\xaf \xed\xa0\x80",
       "\\x9b31m \\xff \\xc0\\xaf \\xed\\xa0\\x80"},
      {"\xc2\xa0 no-break space stays", "\xc2\xa0 no-break space stays"},
      {"cut at the end \xe6\x97", "cut at the end \\xe6\\x97"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted::Controls(c.text), c.shown) << c.text;
}

}  // namespace

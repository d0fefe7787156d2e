// Key scripts: typed characters as Shift-JIS bytes, named keys, waits, and
// errors that name their position.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "frontend/key_script.h"

namespace {

// Feeds key scripts to ParseKeyScript and checks either the exact keys or the exact error text.
// Valid scripts form a table run by one parameterised test, which compares character byte, scan
// code and gap key by key. Broken scripts run in a single loop and must give a message with a
// position and no keys. The flag passed along with each script says whether it comes from a keys
// file, where line breaks are ignored.
struct Expected {
  std::uint8_t ch, scan;
  // The gap in milliseconds before a key that has no <Wait> in front of it.
  std::uint32_t gap = 100;
};

struct ValidCase {
  // Also becomes part of the test's name, so two cases must still differ once their punctuation is
  // replaced.
  const char* name;
  std::string script;
  bool file;  // read from a keys file (line breaks ignored)
  std::vector<Expected> keys;
};

class ValidScript : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidScript, GivesTheKeysInOrder) {
  const ValidCase& c = GetParam();
  const frontend::ScriptResult r = frontend::ParseKeyScript(c.script, c.file);
  ASSERT_EQ(r.error, "");
  // Stops here on a different count, because the loop indexes both lists.
  ASSERT_EQ(r.keys.size(), c.keys.size());
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    EXPECT_EQ(r.keys[i].key.ch, c.keys[i].ch) << "key " << i;
    EXPECT_EQ(r.keys[i].key.scan, c.keys[i].scan) << "key " << i;
    EXPECT_EQ(r.keys[i].gapMs, c.keys[i].gap) << "key " << i;
  }
}

// A key with a character has scan 0, and an extended key has character 0 and its scan code. F1 is
// 0x3B and F10 is 0x3B + 9 = 0x44. Control letters give their place in the alphabet, so Ctrl-X is
// 24, or 0x18. A two-byte Shift-JIS character becomes two keys: 亜 is 0x88 and 0x9F, while the
// half-width ｱ is the single 0xB1. A wait replaces the usual gap rather than adding to it: <Wait
// 500> gives 500, not 600.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ValidScript,
    testing::Values(
        ValidCase{"plain", "a1 .", false, {{'a', 0}, {'1', 0}, {' ', 0}, {'.', 0}}},
        ValidCase{"control keys, any case",
                  "<Enter><esc><BACKSPACE><tAb>",
                  false,
                  {{0x0D, 0}, {0x1B, 0}, {0x08, 0}, {0x09, 0}}},
        ValidCase{"extended keys",
                  "<Up><Down><Left><Right><Del><Ins><Home><End><PgUp><pgdn>",
                  false,
                  {{0, 0x48},
                   {0, 0x50},
                   {0, 0x4B},
                   {0, 0x4D},
                   {0, 0x53},
                   {0, 0x52},
                   {0, 0x47},
                   {0, 0x4F},
                   {0, 0x49},
                   {0, 0x51}}},
        ValidCase{"function keys",
                  "<F1><f2><F9><F10>",
                  false,
                  {{0, 0x3B}, {0, 0x3C}, {0, 0x43}, {0, 0x44}}},
        ValidCase{"control letters",
                  "<Ctrl-A><ctrl-e><CTRL-X><Ctrl-z>",
                  false,
                  {{0x01, 0}, {0x05, 0}, {0x18, 0}, {0x1A, 0}}},
        ValidCase{"a literal '<' and a lone '>'",
                  "<lt>x><LT>",
                  false,
                  {{'<', 0}, {'x', 0}, {'>', 0}, {'<', 0}}},
        ValidCase{"Japanese as Shift-JIS bytes",
                  "亜ｱあ",
                  false,
                  {{0x88, 0}, {0x9F, 0}, {0xB1, 0}, {0x82, 0}, {0xA0, 0}}},
        ValidCase{"waits set the gap before the next key",
                  "a<Wait 500>b<wait 0>c<WAIT\t20>d",
                  false,
                  {{'a', 0}, {'b', 0, 500}, {'c', 0, 0}, {'d', 0, 20}}},
        ValidCase{"waits in a row add up", "<Wait 300><Wait 200>x", false, {{'x', 0, 500}}},
        ValidCase{"line breaks in a file are ignored",
                  "a\nb\r\n<Enter>\n",
                  true,
                  {{'a', 0}, {'b', 0}, {0x0D, 0}}},
        ValidCase{"line breaks on the command line are keys",
                  "a\nb",
                  false,
                  {{'a', 0}, {0x0A, 0}, {'b', 0}}},
        ValidCase{"empty", "", false, {}}),
    [](const testing::TestParamInfo<ValidCase>& info) {
      // GoogleTest allows only letters, digits and underscores here, so "control keys, any case"
      // becomes "control_keys__any_case".
      std::string name = info.param.name;
      for (char& ch : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(KeyScriptErrors, NameTheProblemAndItsPosition) {
  struct Case {
    std::string script;
    bool file;
    std::string message;  // the whole error text
  };
  // Positions count characters, not bytes: the two kanji before <Bad> take six bytes but make it
  // character 3. Ignored line breaks count too, so in the file case <Bad> is character 5. A second
  // '<' before any '>' leaves the first one unclosed. 99999999999 is all digits but does not fit
  // in 32 bits. One literal is split after \xe4 because the hex escape would otherwise take in the
  // letters b and c. The NUL case passes its length, since a plain literal would end at the NUL.
  const Case cases[] = {
      {"ab<Foo>", false, "key script, character 3: unknown key name <Foo>"},
      {"<Enter", false, "key script, character 1: '<' without a closing '>'"},
      {"x<Ent<Enter>", false, "key script, character 2: '<' without a closing '>'"},
      {"<>", false, "key script, character 1: unknown key name <>"},
      {"<F11>", false, "key script, character 1: unknown key name <F11>"},
      {"<F0>", false, "key script, character 1: unknown key name <F0>"},
      {"<F01>", false, "key script, character 1: unknown key name <F01>"},
      {"<Ctrl-1>", false, "key script, character 1: unknown key name <Ctrl-1>"},
      {"<fé>", false, "key script, character 1: unknown key name <fé>"},
      {"<Wait>", false, "key script, character 1: <Wait N> needs a whole number of milliseconds"},
      {"a<Wait x>", false,
       "key script, character 2: <Wait N> needs a whole number of milliseconds"},
      {"<Wait -5>", false,
       "key script, character 1: <Wait N> needs a whole number of milliseconds"},
      {"<Wait 12ms>", false,
       "key script, character 1: <Wait N> needs a whole number of milliseconds"},
      {"<Wait 99999999999>", false,
       "key script, character 1: <Wait N> needs a whole number of milliseconds"},
      {"亜亜<Bad>", false, "key script, character 3: unknown key name <Bad>"},
      {"ab\n\n<Bad>", true, "key script, character 5: unknown key name <Bad>"},
      {"\xff", false, "key script, character 1: not UTF-8 text"},
      {"a\xe4\xba", false, "key script, character 2: not UTF-8 text"},
      {"a\xe4"
       "bc",
       false, "key script, character 2: not UTF-8 text"},
      // Overlong forms and surrogates are not UTF-8 at all (RFC 3629).
      {"a\xF0\x83\x83\x83", false, "key script, character 2: not UTF-8 text"},
      {"a\xC0\xAF", false, "key script, character 2: not UTF-8 text"},
      {"ab\xED\xA0\x80", false, "key script, character 3: not UTF-8 text"},
      {"ok한", false, "key script, character 3: a character that Shift-JIS cannot type"},
      // Found by the key-script fuzzer: a NUL typed an extended key without
      // a scan code.
      {std::string("ab\0c", 4), true, "key script, character 3: a NUL byte, which no key types"},
  };
  for (const Case& c : cases) {
    const frontend::ScriptResult r = frontend::ParseKeyScript(c.script, c.file);
    // PrintToString escapes unprintable bytes, so a broken script can still be read in the failure
    // message.
    EXPECT_EQ(r.error, c.message) << testing::PrintToString(c.script);
    // Keys parsed before the error must not be handed out: 'ab<Foo>' gives none, not 'a' and 'b'.
    EXPECT_TRUE(r.keys.empty()) << testing::PrintToString(c.script);
  }
}

}  // namespace

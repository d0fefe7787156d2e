// The page's keys give the DOS codes that the window gives for the same keys.
#include <gtest/gtest.h>

#include <string>

#include "frontend/browser_keys.h"
#include "frontend/text_keys.h"
#include "test_machine.h"

namespace {

// One press of a key with its modifiers and the DOS key expected for it. A ch of 0 marks a key
// known by its scan code alone, such as an arrow; a positive ch with scan 0 is a character code,
// such as 0Dh for Enter.
struct PressCase {
  const char* key;
  bool ctrl, alt;
  int ch, scan;  // -1: no DOS key (text, or nothing)
};

// With Ctrl, a letter in either case gives its place in the alphabet: "Z" gives 1Ah (26), "e"
// gives 5. Ctrl with Alt gives no key, nor does Ctrl with a digit. Plain "a" is left out here
// because text travels through KeysOfText instead.
constexpr PressCase kPresses[] = {
    {"ArrowUp", false, false, 0, 0x48},   {"ArrowDown", false, false, 0, 0x50},
    {"ArrowLeft", false, false, 0, 0x4B}, {"ArrowRight", false, false, 0, 0x4D},
    {"Home", false, false, 0, 0x47},      {"End", false, false, 0, 0x4F},
    {"PageUp", false, false, 0, 0x49},    {"PageDown", false, false, 0, 0x51},
    {"Insert", false, false, 0, 0x52},    {"Delete", false, false, 0, 0x53},
    {"F1", false, false, 0, 0x3B},        {"F10", false, false, 0, 0x44},
    {"F11", false, false, -1, -1},        {"F12", false, false, -1, -1},
    {"Enter", false, false, 0x0D, 0},     {"Escape", false, false, 0x1B, 0},
    {"Backspace", false, false, 0x08, 0}, {"Tab", false, false, 0x09, 0},
    {"ArrowUp", true, false, 0, 0x48},  // modifiers leave named keys alone
    {"a", true, false, 0x01, 0},          {"Z", true, false, 0x1A, 0},
    {"e", true, false, 0x05, 0},          {"x", true, true, -1, -1},          // AltGr is no Ctrl
    {"1", true, false, -1, -1},           {"a", false, false, -1, -1},        // text
    {"Shift", false, false, -1, -1},      {"Process", false, false, -1, -1},  // IME
    {"Dead", false, false, -1, -1},       {"Unidentified", true, false, -1, -1},
};

TEST(BrowserKeys, PressesMapAsInTheWindow) {
  for (const PressCase& c : kPresses) {
    const auto key = frontend::BrowserKeyOfPress(c.key, c.ctrl, c.alt);
    SCOPED_TRACE(std::string(c.key) + (c.ctrl ? " ctrl" : "") + (c.alt ? " alt" : ""));
    // These rows end here, since there is no key whose fields could be compared.
    if (c.ch < 0) {
      EXPECT_FALSE(key.has_value());
      continue;
    }
    // The two lines below dereference the optional, so an absent key must leave the test. The
    // remaining rows are then not run; SCOPED_TRACE names the one that failed.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->ch, c.ch);
    EXPECT_EQ(key->scan, c.scan);
  }
}

// The page takes only the keys the program reads; the browser keeps the
// rest (reload, print, find, the address bar, paste, zoom, Tab, help).
TEST(BrowserKeys, ThePageTakesOnlyTheProgramsKeys) {
  // The columns are the key's name, whether Ctrl is held, and whether the page takes the press
  // away from the browser. Alt is never held in these rows.
  struct Case {
    const char* key;
    bool ctrl;
    bool taken;
  };
  constexpr Case kCases[] = {
      {"ArrowUp", false, true},    {"ArrowDown", false, true}, {"ArrowLeft", false, true},
      {"ArrowRight", false, true}, {"Delete", false, true},    {"Enter", false, true},
      {"Escape", false, true},     {"Backspace", false, true}, {"d", true, true},
      {"E", true, true},           {"h", true, true},          {"j", true, true},
      {"m", true, true},           {"s", true, true},          {"x", true, true},
      {"z", true, true},           {"F5", false, false},       {"r", true, false},
      {"p", true, false},          {"f", true, false},         {"l", true, false},
      {"v", true, false},          {"a", true, false},         {"w", true, false},
      {"Tab", false, false},       {"F1", false, false},       {"F10", false, false},
      {"Home", false, false},      {"End", false, false},      {"PageUp", false, false},
      {"PageDown", false, false},  {"Insert", false, false},   {"=", true, false},
      {"-", true, false},          {"0", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.ctrl ? "Ctrl+" : "") + c.key);
    const auto taken = frontend::ProgramKeyOfPress(c.key, c.ctrl, false);
    EXPECT_EQ(taken.has_value(), c.taken);
    // Being taken is not enough: the key must be the one BrowserKeyOfPress gives, so the two
    // functions cannot drift apart. The reverse does not hold: F1 and Home have a DOS code in
    // kPresses, yet are not taken.
    if (taken) {
      const auto mapped = frontend::BrowserKeyOfPress(c.key, c.ctrl, false);
      ASSERT_TRUE(mapped.has_value());
      EXPECT_EQ(taken->ch, mapped->ch);
      EXPECT_EQ(taken->scan, mapped->scan);
    }
  }
}

// Joins the character codes and drops the scan codes. A key with ch 0 would add a NUL byte and so
// show up as a difference in the comparison.
std::string Bytes(const std::vector<platform::Key>& keys) {
  std::string s;
  for (const auto& k : keys) s += static_cast<char>(k.ch);
  return s;
}

TEST(TextKeys, TextArrivesAsShiftJisBytes) {
  EXPECT_EQ(Bytes(frontend::KeysOfText("5.5")), "5.5");
  // Each kanji arrives as two keys, lead byte first, so three characters make six keys.
  EXPECT_EQ(Bytes(frontend::KeysOfText("日本語")), testing_support::Sjis("日本語"));
  // Half-width katakana are single bytes in Shift-JIS, so this text makes two keys.
  EXPECT_EQ(Bytes(frontend::KeysOfText("ｶﾅ")), testing_support::Sjis("ｶﾅ"));
  // No Shift-JIS code, a control character, a broken byte: each dropped alone.
  EXPECT_EQ(Bytes(frontend::KeysOfText("a\xE2\x82\xAC"
                                       "b\n\x80"
                                       "c")),
            "abc");
}

}  // namespace

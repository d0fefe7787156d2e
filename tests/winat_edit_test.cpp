// Editing form items: typed numbers, the line editor, tagged numbers and
// the edit keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "frontend/headless_host.h"
#include "platform/fonts.h"
#include "platform/machine.h"
#include "test_machine.h"
#include "textscreen/winat.h"

namespace {

using testing_support::Sjis;
using testing_support::TestMachine;
using winat::state;

// The length leaves out the NUL, so the splitter sees exactly the characters of the line.
platform::ConstText Bytes(const char* text) { return {text, std::strlen(text)}; }

// Collects the colours in one 8 by 16 pixel text cell, with bit n set for colour n. A yellow
// character on black gives (1 << 0) | (1 << 14); a blank cell gives just bit 0.
unsigned CellColours(const TestMachine& tm, int column, int row) {
  unsigned set = 0;
  for (int y = row * 16; y < row * 16 + 16; ++y) {
    for (int x = column * 8; x < column * 8 + 8; ++x) set |= 1u << tm.Pixel(x, y);
  }
  return set;
}

// The application's layout with item 1 as the item under edit.
void SetUpForm() {
  // Init comes first because it puts back the default layout and items, which would undo the
  // settings below. The state is global, so each test calls this again after making its machine.
  winat::Init();
  // The form starts at column 0, row 2, with messages on row 1. Item 1 therefore has its marker at
  // column 0, row 3, where the tests expect the cursor after an edit.
  winat::SetFormLayout(0, 2, 15, 24, 1);
  state.lastItem = 3;
  state.currentItem = 1;
  winat::FormItem& r = state.formItems[1];
  std::strcpy(r.label, Sjis("周期[ms]").c_str());
  r.kind = winat::realItem;
  // The value before each edit. A test that still finds 2.0 afterwards knows that the input was
  // refused.
  r.realValue = 2.0;
  r.realMin = 0.0;
  r.realMax = 1000.0;
  r.editable = true;
  // Draws the form once so that the marker of item 1 is on the screen before the edit starts.
  winat::ShowForm(true);
}

struct RealInput {
  const char* keys;
  double value;
};

// The limits 0 and 1000 are themselves allowed, while 1500 and -1 are refused. Leading blanks are
// accepted, but trailing text as in "12x" makes the whole input invalid, and an empty line keeps
// the old value.
TEST(WinatEditItem, TypedRealIsTakenOnlyWhenItParsesWithinTheLimits) {
  const RealInput cases[] = {
      {"5<Enter>", 5.0},     {"1500<Enter>", 2.0}, {"abc<Enter>", 2.0},           {"<Enter>", 2.0},
      {"1e2<Enter>", 100.0}, {"-1<Enter>", 2.0},   {"1000<Enter>", 1000.0},       {"0<Enter>", 0.0},
      {" 7.5<Enter>", 7.5},  {"12x<Enter>", 2.0},  {"9<Backspace>3<Enter>", 3.0},
  };
  for (const RealInput& c : cases) {
    TestMachine tm(c.keys);
    SetUpForm();
    winat::EditItem(1);
    EXPECT_EQ(state.formItems[1].realValue, c.value) << c.keys;
    // The message row is left blank and the cursor back on the marker.
    EXPECT_EQ(tm.RowTrimmed(1), "") << c.keys;
    EXPECT_EQ(tm.machine.console.column, 0);
    EXPECT_EQ(tm.machine.console.row, 3);
    // The edit must end at its Enter with the whole script read, also when the input is refused.
    EXPECT_EQ(tm.host.UnreadKeys(), 0u);
  }
}

TEST(WinatEditItem, InputLineWithHelpAboveIt) {
  TestMachine tm("42<Enter>");
  SetUpForm();
  winat::FormItem& r = state.formItems[1];
  // With help shown, the help text takes the message row and the input line moves one row down, to
  // row 2.
  r.showHelp = true;
  winat::SetItemText(r.help, Sjis("周期"));
  // Something of an earlier line on the input row.
  winat::LocateCursor(0, 2);
  // Fifty characters are more than the input line clears, so the check below can see where the
  // clearing ends.
  winat::PutText(std::string(50, 'X'));
  winat::EditItem(1);
  EXPECT_EQ(r.realValue, 42.0);
  // The help row is erased afterwards; the input line below it stays,
  // with the "?" of the DOS line input before what was typed.
  EXPECT_EQ(tm.RowTrimmed(1), "");
  // The label is 8 bytes and " ?42" is 4; with 28 blanks that makes 40 cleared columns. The last
  // 10 of the 50 X stay.
  EXPECT_EQ(tm.RowTrimmed(2),
            Sjis("周期[ms]") + " ?42" + std::string(28, ' ') + std::string(10, 'X'));
  EXPECT_EQ(tm.machine.console.row, 3);
}

TEST(WinatEditItem, InputLineWithoutHelpIsOnTheMessageRow) {
  // Stop while the user types, to see the line.
  TestMachine tm("12");
  SetUpForm();
  winat::LocateCursor(0, 1);
  winat::PutText(std::string(60, 'X'));
  // The script has no Enter. When the keys run out the host throws EndOfRun, which leaves the
  // screen as it was in the middle of the input.
  EXPECT_THROW(winat::EditItem(1), frontend::EndOfRun);
  // All 60 X are gone, so on the message row the old content is erased beyond the 40 columns of
  // the input line.
  EXPECT_EQ(tm.RowTrimmed(1), Sjis("周期[ms]") + " ?12");
}

// The limits are part of each case because the same keys can pass or fail by them: 40000 becomes
// 32767, which fits a maximum of 32767 but not one of 100.
struct IntInput {
  const char* keys;
  std::int16_t intMin, intMax;
  std::int16_t value;
};

// A number above 32767 is first capped and then compared with the limits. Every case starts from
// 7, so an expected 7 means that the input was refused.
TEST(WinatEditItem, TypedIntegerIsCheckedAfterTheCap) {
  const IntInput cases[] = {
      {"42<Enter>", 1, 100, 42},
      {"40000<Enter>", 1, 32767, 32767},  // capped, then within the limits
      {"40000<Enter>", 1, 100, 7},        // capped, then refused
      {"-5<Enter>", -10, 100, 7},         // no negative numbers
      {"0<Enter>", 1, 100, 7},
      {"<Enter>", 1, 100, 7},
      {"x1<Enter>", 1, 100, 7},
      {"1e2<Enter>", 1, 1000, 7},  // a real but no whole number
      {"1e5<Enter>", 1, 32767, 32767},
      // Not a real, but a whole number beyond the 16-bit range.
      {"+ 40000<Enter>", -30000, 32767, 7},
      {"+ 4<Enter>", -30000, 32767, 4},
  };
  for (const IntInput& c : cases) {
    TestMachine tm(c.keys);
    SetUpForm();
    winat::FormItem& r = state.formItems[1];
    // The kind is changed after the form was drawn, which is enough because EditItem chooses its
    // way of editing from the item itself.
    r.kind = winat::integerItem;
    r.intValue = 7;
    r.intMin = c.intMin;
    r.intMax = c.intMax;
    winat::EditItem(1);
    EXPECT_EQ(r.intValue, c.value) << c.keys;
    EXPECT_EQ(tm.RowTrimmed(1), "");
  }
}

// The editor opens with its position on the first character, so three Rights reach the end of
// "abc" and Del takes the 'a'. After Esc the item keeps its old text, although the keys before it
// had changed the line.
TEST(WinatEditItem, TextIsEditedInPlace) {
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {
      {"<Right><Right><Right>z<Enter>", "abcz"},
      {"zz<Esc>", "abc"},
      {"<Del><Enter>", "bc"},
      {"<Backspace><Enter>", "abc"},
  };
  for (const auto& c : cases) {
    TestMachine tm(c.keys);
    SetUpForm();
    winat::FormItem& r = state.formItems[1];
    r.kind = winat::textItem;
    std::strcpy(r.label, "memo");
    winat::SetItemText(r.text, "abc");
    winat::EditItem(1);
    EXPECT_STREQ(r.text, c.text) << c.keys;
    EXPECT_EQ(tm.RowTrimmed(1), "");
    EXPECT_EQ(tm.machine.console.row, 3);
  }
}

TEST(WinatEditItem, LongTextStaysWithinTheEditBuffer) {
  TestMachine tm("<Enter>");
  SetUpForm();
  winat::FormItem& r = state.formItems[1];
  r.kind = winat::textItem;
  // The field may be full with no NUL at its end, so code that reads it must stop at the field's
  // size.
  std::memset(r.text, 'w', sizeof r.text);  // 101 bytes, no NUL
  // Only opened and confirmed, the text comes back whole.
  winat::EditItem(1);
  // The string is built with an explicit size because there is still no NUL in the field.
  EXPECT_EQ(std::string(r.text, sizeof r.text), std::string(101, 'w'));
  // Edited, it is what the editor held: typing finds no room, Del removes one.
  TestMachine tm2("x<Del><Enter>");
  winat::EditItem(1);
  // The editor holds 89 bytes. The 'x' is refused and Del leaves 88 and a NUL, so after a real
  // change the item loses the part that the editor could not hold.
  EXPECT_EQ(std::string(r.text), std::string(88, 'w'));
}

// A yes/no item has no input line: EditItem flips the flag and returns. The new value reaches the
// screen with a later full ShowForm.
TEST(WinatEditItem, YesNoTogglesWithoutReadingOrShowing) {
  TestMachine tm("<Enter>");
  SetUpForm();
  winat::FormItem& r = state.formItems[1];
  r.kind = winat::yesNoItem;
  r.yes = false;
  // Taken before both toggles, to show that neither of them draws anything.
  const auto grid = tm.machine.console.grid;
  winat::EditItem(1);
  EXPECT_TRUE(r.yes);
  winat::EditItem(1);
  EXPECT_FALSE(r.yes);
  EXPECT_EQ(tm.machine.console.grid, grid);
  // The scripted Enter is still unread, so neither call waited for a key.
  EXPECT_EQ(tm.host.UnreadKeys(), 1u);
}

// taken tells whether the edited line is stored. When it is false the new values are not used, and
// the test compares with the old tag and number instead.
struct TaggedInput {
  const char* tag;
  const char* numberText;
  const char* keys;
  bool taken;
  const char* newTag;
  const char* newNumber;
  double value;
};

// The tag and number are edited as one line, "R1 4.7", with the position starting on the '4'.
// Three Dels thus remove the number and leave the tag. <Left><Del> removes the blank and gives
// "R14.7", which can no longer be split, so the line is refused with one tone.
TEST(WinatEditItem, TaggedNumberStartsAtTheNumberAndBeepsOnABadLine) {
  const TaggedInput cases[] = {
      {"R1", "4.7", "<Del><Del><Del>10<Enter>", true, "R1", "10", 10.0},
      {"R1", "4.7", "<Esc>", true, "R1", "4.7", 4.7},  // cancelling is not looked at
      {"R1", "", "<Del>2.5<Enter>", true, "R1", "2.5", 2.5},
      {"R1", "", "<Enter>", true, "R1", "0", 0.0},
      {"R1", "4.7", "<Left><Del><Enter>", false, "", "", 0.0},  // no separator
      {"R1", "4.7", "x<Enter>", false, "", "", 0.0},            // no number
      {"C", "1", "<Left><Left>Q<Enter>", true, "QC", "1", 1.0},
  };
  for (const TaggedInput& c : cases) {
    TestMachine tm(c.keys);
    SetUpForm();
    winat::FormItem& r = state.formItems[1];
    r.kind = winat::taggedNumberItem;
    std::strcpy(r.tag, c.tag);
    std::strcpy(r.numberText, c.numberText);
    // Text and value start out disagreeing with the tag and number, so the test can tell whether
    // each was rewritten or left alone.
    winat::SetItemText(r.text, "old");
    r.realValue = -1.0;
    winat::EditItem(1);
    if (c.taken) {
      EXPECT_STREQ(r.tag, c.newTag) << c.keys;
      EXPECT_STREQ(r.numberText, c.newNumber) << c.keys;
      // A taken line rebuilds the item's text as tag, one blank and number; Esc does this too,
      // with the old parts.
      EXPECT_EQ(r.text, std::string(c.newTag) + " " + c.newNumber) << c.keys;
      EXPECT_DOUBLE_EQ(r.realValue, c.value) << c.keys;
      EXPECT_EQ(tm.host.TonesStarted(), 0u);
    } else {
      // A refused line must leave all four fields as they were, so that no half of a new pair is
      // stored.
      EXPECT_STREQ(r.tag, c.tag) << c.keys;
      EXPECT_STREQ(r.numberText, c.numberText) << c.keys;
      EXPECT_STREQ(r.text, "old");
      EXPECT_EQ(r.realValue, -1.0);
      EXPECT_EQ(tm.host.TonesStarted(), 1u) << c.keys;
    }
  }
}

// The line editor on row 1, text from column 5, label "memo".
struct EditRun {
  // 88 characters and a NUL.
  char buffer[89];
  // Lies directly behind the buffer, so a write past its end changes a 'C'.
  char canary[8];
  bool cancelled = false;
};

// Puts every byte of the run in a known state first, so one EditRun can serve several edits. The
// text must end in a NUL because its length comes from strlen.
void RunEditLine(EditRun& run, const char* text, std::uint16_t mode = 2) {
  std::memset(run.buffer, 0, sizeof run.buffer);
  std::memset(run.canary, 'C', sizeof run.canary);
  // A shorter text keeps the zeros behind it as its terminator; one of 89 bytes or more fills the
  // buffer without a NUL.
  std::memcpy(run.buffer, text, std::min(std::strlen(text), sizeof run.buffer));
  // Set to true beforehand so that a false afterwards proves that EditLine wrote the flag on
  // Enter.
  run.cancelled = true;
  winat::EditLine(mode, "memo", run.cancelled, 1, 5, run.buffer);
}

// Esc sets the flag but leaves the typed 'x' in the buffer, so dropping the change is up to the
// caller. Left at the start and Right at the end stay put. 'I' and '/' have key codes of their own
// in ReadEditKey, yet here they must still go in as characters.
TEST(WinatEditLine, KeysOfTheEditor) {
  const struct {
    const char* text;
    const char* keys;
    const char* result;
    bool cancelled;
  } cases[] = {
      {"abc", "<Enter>", "abc", false},
      {"abc", "x<Esc>", "xabc", true},
      {"abc", "<Del><Del><Enter>", "c", false},
      {"abc", "<Right><Right><Right><Del><Enter>", "abc", false},  // nothing at the end
      {"abc", "<Right><Right><Right><Right><Right>Z<Enter>", "abcZ", false},
      {"abc", "<Left><Left>Z<Enter>", "Zabc", false},
      {"abc", "<Right><Right><Left>Z<Enter>", "aZbc", false},
      {"abc", "<Ctrl-D>Z<Enter>", "aZbc", false},
      {"abc", "<Backspace><Up><Down><Ctrl-A><Ctrl-E><Ctrl-X><Tab><Home><Enter>", "abc", false},
      {"abc", "I/<Enter>", "I/abc", false},
      {"", "hi <Enter>", "hi ", false},
  };
  for (const auto& c : cases) {
    TestMachine tm(c.keys);
    winat::Init();
    EditRun run;
    RunEditLine(run, c.text);
    EXPECT_STREQ(run.buffer, c.result) << c.keys;
    EXPECT_EQ(run.cancelled, c.cancelled) << c.keys;
    EXPECT_EQ(tm.host.UnreadKeys(), 0u) << c.keys;
  }
}

TEST(WinatEditLine, EveryCharacterByteFrom20hUpIsInserted) {
  TestMachine tm;
  winat::Init();
  for (int ch = 0; ch < 256; ++ch) {
    tm.machine.PushKey({static_cast<std::uint8_t>(ch), 0});
    // The Enter ends the edit for bytes that do not end it themselves.
    tm.machine.PushKey({0x0D, 0});
    EditRun run;
    RunEditLine(run, "ab");
    // A first byte of a double-byte character waits for its second; the
    // Enter after it is no second byte, so it goes.
    const bool inserted = ch >= 0x20 && !platform::IsLeadByte(static_cast<std::uint8_t>(ch));
    std::string expected = "ab";
    // The position starts at 0, so an inserted byte comes before "ab".
    if (inserted) expected.insert(0, 1, static_cast<char>(ch));
    // Ctrl-M is the Enter itself; ESC cancels.
    if (ch == 0x0D) {
      // The tested byte already ended the edit, so the added Enter is left over and must be
      // removed before the next round.
      EXPECT_TRUE(tm.machine.keys.size() == 1u);
      tm.machine.keys.clear();
    }
    EXPECT_EQ(std::string(run.buffer), expected) << "byte " << ch;
    EXPECT_EQ(run.cancelled, ch == 0x1B) << "byte " << ch;
    if (ch == 0x1B) tm.machine.keys.clear();
    // A key left behind would be read by the next round and make every later result wrong, so the
    // test stops here.
    ASSERT_TRUE(tm.machine.keys.empty()) << "byte " << ch;
  }
}

// The mark covers the character at the position, or shows '_' for a blank or the end. Mode 2
// starts at the first character and mode 4 at the number part: in "R1  4.7" the '4' has index 4,
// which with the text starting at column 5 gives column 9.
TEST(WinatEditLine, ShowsLabelTextAndYellowMark) {
  const struct {
    const char* text;
    const char* keys;
    std::uint16_t mode;
    int markColumn;
    char mark;
  } cases[] = {
      {"ab c", "", 2, 5, 'a'},
      {"ab c", "<Right><Right>", 2, 7, '_'},                       // a blank
      {"ab c", "<Right><Right><Right><Right><Right>", 2, 9, '_'},  // the end
      {"R1  4.7", "", 4, 9, '4'},                                  // at the number part
      {"R14.7", "", 4, 10, '_'},                                   // no blank: at the end
      {"", "", 2, 5, '_'},
  };
  for (const auto& c : cases) {
    TestMachine tm(c.keys);
    winat::Init();
    winat::LocateCursor(0, 1);
    winat::PutText(std::string(70, 'X'));
    EditRun run;
    // The keys run out before an Enter, so the line is still on the screen for the checks.
    EXPECT_THROW(RunEditLine(run, c.text, c.mode), frontend::EndOfRun);
    std::string expected = "memo " + std::string(c.text);
    // The editor owns the first 64 columns of the row and blanks what it does not use; the X from
    // column 64 on must survive.
    expected.resize(64, ' ');
    expected[c.markColumn] = c.mark;
    EXPECT_EQ(tm.Row(1).substr(0, 70), expected + std::string(6, 'X')) << c.text << c.keys;
    EXPECT_EQ(CellColours(tm, c.markColumn, 1), (1u << 0) | (1u << 14)) << c.text << c.keys;
    EXPECT_EQ(CellColours(tm, 0, 1), (1u << 0) | (1u << 7));
    EXPECT_EQ(tm.machine.console.column, c.markColumn);
    EXPECT_EQ(tm.machine.console.row, 1);
  }
}

TEST(WinatEditLine, FinishLeavesTheRowBlank) {
  TestMachine tm("q<Enter>");
  winat::Init();
  winat::LocateCursor(0, 1);
  winat::PutText(std::string(70, 'X'));
  EditRun run;
  RunEditLine(run, "abc");
  // The same 64 columns are blank after the edit, with the six X behind them untouched.
  EXPECT_EQ(tm.RowTrimmed(1), std::string(64, ' ') + std::string(6, 'X'));
  EXPECT_EQ(tm.machine.console.column, 64);
}

TEST(WinatEditLine, FullBufferRefusesInsertionAndKeepsThePositionInside) {
  std::string keys;
  // More Rights than there are characters, to show that the position stops at the end of the text.
  for (int i = 0; i < 95; ++i) keys += "<Right>";
  keys += "bc<Del><Enter>";
  TestMachine tm(keys);
  winat::Init();
  EditRun run;
  RunEditLine(run, std::string(88, 'a').c_str());
  // Both letters find no room, and the Del has nothing to remove at the end.
  EXPECT_EQ(std::string(run.buffer), std::string(88, 'a'));
  EXPECT_EQ(std::string(run.canary, 8), std::string(8, 'C'));

  // One byte short: the first insertion fits, the second is dropped.
  TestMachine tm2("<Right>bc<Enter>");
  winat::Init();
  RunEditLine(run, std::string(87, 'a').c_str());
  // With 87 characters there is room for one more: the 'b' goes in after the first 'a' and makes
  // 88, and the 'c' is dropped.
  EXPECT_EQ(std::string(run.buffer), "ab" + std::string(86, 'a'));
  EXPECT_EQ(std::string(run.canary, 8), std::string(8, 'C'));
}

TEST(WinatEditLine, TextFillingTheBufferIsKept) {
  TestMachine tm("<Enter>");
  winat::Init();
  EditRun run;
  std::memset(run.canary, 'C', sizeof run.canary);
  std::memset(run.buffer, 'a', sizeof run.buffer);
  // Called directly because RunEditLine takes its text by strlen and would first clear this full
  // buffer.
  winat::EditLine(2, "memo", run.cancelled, 1, 5, run.buffer);
  EXPECT_EQ(std::string(run.buffer, sizeof run.buffer), std::string(89, 'a'));
  EXPECT_EQ(std::string(run.canary, 8), std::string(8, 'C'));
  // Moving to its end and typing there touches nothing beyond it.
  std::string keys;
  for (int i = 0; i < 95; ++i) keys += "<Right>";
  TestMachine tm2(keys + "z<Left><Del><Enter>");
  winat::EditLine(2, "memo", run.cancelled, 1, 5, run.buffer);
  // The 'z' finds no room. Del then takes one of the 89 characters and leaves room for a NUL, so
  // the buffer can be read as a plain string again.
  EXPECT_EQ(std::string(run.buffer), std::string(88, 'a'));
  EXPECT_EQ(std::string(run.canary, 8), std::string(8, 'C'));
}

// Double-byte characters move, go and come in whole.
TEST(WinatEditLine, JapaneseCharactersAreNeverSplit) {
  const struct {
    const char* text;
    const char* keys;
    const char* result;
  } cases[] = {
      {"", "実験1<Left><Left>A<Enter>", "実A験1"},
      {"実験1", "<Right>A<Enter>", "実A験1"},
      {"実験1", "<Right><Right>A<Enter>", "実験A1"},
      {"実験1", "<Del><Enter>", "験1"},
      {"実験1", "<Right><Del><Enter>", "実1"},
      {"a実", "<Right><Right><Left>B<Enter>", "aB実"},
      {"", "アイ<Left>ウ<Enter>", "アウイ"},    // イ's second byte is 'I'
      {"", "ｱ実<Left><Left>x<Enter>", "xｱ実"},  // half-width katakana: one byte
  };
  for (const auto& c : cases) {
    TestMachine tm(c.keys);
    winat::Init();
    EditRun run;
    RunEditLine(run, Sjis(c.text).c_str());
    EXPECT_EQ(std::string(run.buffer), Sjis(c.result)) << c.keys;
  }
  // A double-byte character that does not fit in whole stays out.
  TestMachine tm("<Right>実<Enter>");
  winat::Init();
  EditRun run;
  RunEditLine(run, std::string(87, 'a').c_str());
  // The character needs two bytes and 87 + 2 is more than the 88 that fit. Storing just its first
  // byte would leave half a character.
  EXPECT_EQ(std::string(run.buffer), std::string(87, 'a'));
  // A first byte followed by a key that is no second byte is dropped, and
  // the key acts as itself.
  TestMachine tm2;
  tm2.machine.PushKey({0x88, 0});
  tm2.machine.PushKey({0x08, 0});  // Backspace, which does nothing
  tm2.machine.PushKey({'c', 0});
  tm2.machine.PushKey({0x0D, 0});
  RunEditLine(run, "ab");
  EXPECT_EQ(std::string(run.buffer), "cab");
}

// A key with ch 0 is told by its scan code, others by their character. Several keys share a code:
// Right and Ctrl-D both give rightKey. Case matters, as 'I' is insertKey and 'i' is otherKey.
TEST(WinatEditKeys, ReadEditKeyMapsEveryKey) {
  const struct {
    std::uint8_t ch, scan;
    winat::EditKey key;
  } cases[] = {
      {0x01, 0, winat::ctrlAKey},     {0x17, 0, winat::ctrlWKey},  {0, 0x4B, winat::leftKey},
      {0, 0x4D, winat::rightKey},     {0x04, 0, winat::rightKey},  {0, 0x48, winat::upKey},
      {0x05, 0, winat::upKey},        {'I', 0, winat::insertKey},  {0x14, 0, winat::insertKey},
      {0, 0x50, winat::downKey},      {0x18, 0, winat::downKey},   {0x0A, 0, winat::downKey},
      {0x0D, 0, winat::returnKey},    {'/', 0, winat::slashKey},   {0x1B, 0, winat::escapeKey},
      {0x08, 0, winat::backspaceKey}, {0, 0x53, winat::deleteKey}, {'i', 0, winat::otherKey},
      {'a', 0, winat::otherKey},      {0x82, 0, winat::otherKey},  {0, 0x47, winat::otherKey},
      {0, 0x52, winat::otherKey},
  };
  TestMachine tm;
  for (const auto& c : cases) {
    tm.machine.PushKey({c.ch, c.scan});
    // Preset so that the check below also proves the write for keys without a character, where ch
    // must become 0.
    char ch = 'x';
    EXPECT_EQ(winat::ReadEditKey(ch), c.key) << int(c.ch) << " " << int(c.scan);
    EXPECT_EQ(ch, static_cast<char>(c.ch));
    EXPECT_TRUE(tm.machine.keys.empty());
    // The second half of a scan code key must be consumed too, or the next read would get it.
    EXPECT_FALSE(tm.machine.scanPending);
  }
}

// The flush depends on the key pressed and not on the code returned: the Right arrow drops the
// waiting keys, while Ctrl-D, which is rightKey as well, leaves them.
TEST(WinatEditKeys, CursorKeysFlushWhatWaits) {
  TestMachine tm;
  const struct {
    platform::Key key;
    bool flushes;
  } cases[] = {
      {{0, 0x4B}, true}, {{0, 0x4D}, true},  {{0, 0x48}, true},  {{0, 0x50}, true},
      {{0, 0x53}, true}, {{0, 0x47}, false}, {{0x04, 0}, false}, {{'a', 0}, false},
  };
  for (const auto& c : cases) {
    // The cases that do not flush leave two keys behind, which would come before the key of the
    // next case.
    tm.machine.keys.clear();
    tm.machine.PushKey(c.key);
    tm.machine.PushKey({0, 0x4B});
    tm.machine.PushKey({'z', 0});
    char ch;
    winat::ReadEditKey(ch);
    EXPECT_EQ(tm.machine.keys.empty(), c.flushes) << int(c.key.scan);
    EXPECT_FALSE(tm.machine.scanPending);
  }
}

// FlushKeys empties the machine's queue but not the script the host has yet to deliver. So scripts
// such as "<Right><Right>Z" reach the editor whole, although each arrow flushes.
TEST(WinatEditKeys, FlushKeysDropsEveryWaitingKey) {
  TestMachine tm("later");
  tm.machine.PushKey({'a', 0});
  tm.machine.PushKey({0, 0x50});
  tm.machine.PushKey({'b', 0});
  winat::FlushKeys();
  EXPECT_TRUE(tm.machine.keys.empty());
  EXPECT_FALSE(tm.machine.scanPending);
  // Keys still to come are not waited for.
  EXPECT_EQ(tm.host.UnreadKeys(), 5u);
}

// The tag, number and value are what the call must leave behind, also when ok is false.
struct SplitCase {
  const char* line;
  bool ok;
  const char* tag;
  const char* number;
  double value;
};

// Blanks between the parts are skipped, however many. Other separators end the tag but stay at the
// head of the number, so ":4.7" does not convert and the value is 0. Text after the number is kept
// in the field while the value comes from its start: "4.7 ohm" gives 4.7.
TEST(WinatSplitTaggedNumber, TagAndNumber) {
  const SplitCase cases[] = {
      {"R1 4.7", true, "R1", "4.7", 4.7},
      {"R1:4.7", false, "R1", ":4.7", 0.0},
      {"R1;4.7", false, "R1", ";4.7", 0.0},
      {"R1,4.7", false, "R1", ",4.7", 0.0},
      {"R1    -2e3", true, "R1", "-2e3", -2000.0},
      {" 5", true, "", "5", 5.0},
      {"R1 ", false, "R1", "", 0.0},
      {"R1 4.7 ohm", true, "R1", "4.7 ohm", 4.7},
  };
  for (const SplitCase& c : cases) {
    // Old content in both fields and in the value shows that a failing split overwrites them as
    // well.
    char tag[21] = "old";
    char number[21] = "old";
    double value = -1.0;
    EXPECT_EQ(winat::SplitTaggedNumber(Bytes(c.line), tag, number, value), c.ok) << c.line;
    EXPECT_STREQ(tag, c.tag) << c.line;
    EXPECT_STREQ(number, c.number) << c.line;
    EXPECT_DOUBLE_EQ(value, c.value) << c.line;
  }
}

// Here just the result is checked; the fields are not looked at when there is no separator.
TEST(WinatSplitTaggedNumber, NoSeparatorOrEmptyLineFails) {
  for (const char* line : {"4.7", "", "R1"}) {
    char tag[21];
    char number[21];
    double value = -1.0;
    EXPECT_FALSE(winat::SplitTaggedNumber(Bytes(line), tag, number, value)) << line;
  }
}

TEST(WinatSplitTaggedNumber, LongPartsAreCutToTheirFields) {
  // A canary behind each field catches a part written past its 21 bytes.
  struct {
    char tag[21];
    char canary1[4];
    char number[21];
    char canary2[4];
  } out{};
  std::memset(out.canary1, 'C', 4);
  std::memset(out.canary2, 'C', 4);
  const std::string line = std::string(30, 'T') + " 1" + std::string(40, '0');
  double value = 0.0;
  EXPECT_TRUE(winat::SplitTaggedNumber(line, out.tag, out.number, value));
  // A part that is cut fills its field without a NUL, so the size is given.
  EXPECT_EQ(std::string(out.tag, 21), std::string(21, 'T'));
  EXPECT_EQ(std::string(out.number, 21), "1" + std::string(20, '0'));
  // The value is converted from the cut number, a 1 and 20 zeros, and not from the 40 zeros of the
  // line.
  EXPECT_EQ(value, 1e20);
  EXPECT_EQ(std::string(out.canary1, 4), "CCCC");
  EXPECT_EQ(std::string(out.canary2, 4), "CCCC");
}

}  // namespace

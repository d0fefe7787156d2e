// The form table, its layout, the form display and the head line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "test_machine.h"
#include "textscreen/winat.h"

namespace {

using testing_support::Sjis;
using testing_support::TestMachine;
using winat::state;

// Colours of one text cell's pixels, as a bit set.
unsigned CellColours(const TestMachine& tm, int column, int row) {
  // Bit n stands for colour n, so black and yellow together give (1 << 0) | (1 << 14), and a cell
  // with nothing drawn in it gives 1.
  unsigned set = 0;
  for (int y = row * 16; y < row * 16 + 16; ++y) {
    for (int x = column * 8; x < column * 8 + 8; ++x) set |= 1u << tm.Pixel(x, y);
  }
  return set;
}

// An empty screen row, into which the tests place the expected text; comparing all 80 columns also
// finds stray characters.
std::string Blank80() { return std::string(80, ' '); }

// Also empties the item's text, so that nothing from Init or an earlier step is shown beside the
// label.
void SetLabel(winat::FormItem& r, const std::string& label) {
  winat::SetItemText(r.text, "");
  std::memset(r.label, 0, sizeof r.label);
  // Copies at most the size of the field; a label that fills it has no NUL.
  std::memcpy(r.label, label.data(), std::min(label.size(), sizeof r.label));
}

// Item 0 differs from the rest: it is a real with its own label and value column. Items 1 to 15
// are integers that carry their own index as value, which shows whether each record was reached.
TEST(WinatTable, InitGivesDefaultLayoutAndItems) {
  TestMachine tm;
  winat::Init();
  EXPECT_EQ(state.lastItem, 15);
  EXPECT_EQ(state.currentItem, 0);
  EXPECT_EQ(state.formLeft, 25);
  EXPECT_EQ(state.formTop, 1);
  EXPECT_EQ(state.itemsPerColumn, 10);
  EXPECT_EQ(state.columnSpacing, 20);
  EXPECT_EQ(state.messageRow, 15);
  EXPECT_EQ(state.markerColumn, 0);
  EXPECT_EQ(state.markerRow, 0);

  const winat::FormItem& first = state.formItems[0];
  EXPECT_STREQ(first.label, "---0---");
  EXPECT_EQ(first.kind, winat::realItem);
  EXPECT_EQ(first.realValue, 0.123);
  EXPECT_EQ(first.valueColumn, 7);
  for (int i = 1; i <= 15; ++i) {
    const winat::FormItem& r = state.formItems[i];
    SCOPED_TRACE(i);
    EXPECT_STREQ(r.label, "234");
    EXPECT_EQ(r.kind, winat::integerItem);
    EXPECT_EQ(r.intValue, i);
    EXPECT_EQ(r.intMin, 1);
    EXPECT_EQ(r.intMax, 32767);
    EXPECT_EQ(r.realValue, i);
    EXPECT_EQ(r.realMin, 0.0);
    EXPECT_EQ(r.realMax, 1e100);
    EXPECT_STREQ(r.text, "");
    EXPECT_STREQ(r.help, "");
    EXPECT_FALSE(r.showHelp);
    EXPECT_EQ(r.valueColumn, 20);
    EXPECT_FALSE(r.menuItem);
  }
  // Beyond lastItem the records stay zeroed.
  for (int i = 16; i < winat::kFormItemCount; ++i) {
    EXPECT_STREQ(state.formItems[i].label, "");
    EXPECT_EQ(state.formItems[i].kind, winat::realItem);
  }
}

// A reset restores the label, kind, values and texts but leaves editable and yes as they were. It
// stops after lastItem, so 3 means that items 0 to 3 are reset and item 4 keeps its contents.
TEST(WinatTable, ResetKeepsEditableAndYesAndCoversOnlyLastItem) {
  TestMachine tm;
  winat::Init();
  state.lastItem = 3;
  // Changes every record, also those beyond lastItem, so that both the reset items and the spared
  // ones can be recognised.
  for (auto& r : state.formItems) {
    r.editable = true;
    r.yes = true;
    r.menuItem = true;
    r.kind = winat::textItem;
    winat::SetItemText(r.text, "old");
  }
  winat::ResetFormItems();
  for (int i = 0; i <= 3; ++i) {
    EXPECT_TRUE(state.formItems[i].editable);
    EXPECT_TRUE(state.formItems[i].yes);
    EXPECT_FALSE(state.formItems[i].menuItem);
    EXPECT_STREQ(state.formItems[i].text, "");
  }
  EXPECT_EQ(state.formItems[4].kind, winat::textItem);
  EXPECT_STREQ(state.formItems[4].text, "old");

  // A lastItem beyond the table resets the whole table, nothing past it.
  state.lastItem = 40;
  winat::ResetFormItems();
  // Item 20 lay beyond lastItem in the earlier resets (15 and 3), so its value can come just from
  // this one.
  EXPECT_EQ(state.formItems[20].intValue, 20);
}

TEST(WinatTable, SetItemTextCutsToTheField) {
  TestMachine tm;
  winat::Init();
  const std::string longText(150, 'q');
  struct {
    char help[101];
    char canary[8];
  } guarded{};
  std::memset(guarded.canary, 'C', sizeof guarded.canary);
  winat::SetItemText(guarded.help, platform::ConstText(longText.data(), longText.size()));
  // A text that is cut fills all 101 bytes and gets no NUL.
  EXPECT_EQ(std::string(guarded.help, 101), std::string(101, 'q'));
  EXPECT_EQ(std::string(guarded.canary, 8), std::string(8, 'C'));
}

struct PositionCase {
  std::uint16_t left, top, perColumn, spacing;
  std::uint16_t item, column, row;
};

// The form column is the item divided by perColumn, at most 2. Item 19 with 10 per column is in
// column 1, so it stands at 25 + 20 = 45, row 1 + 9 = 10. Item 7 with 2 per column would be in
// column 3; held at 2 it stands at 3 + 20 = 23, row 4 + 7 - 4 = 7.
TEST(WinatTable, ItemPositionInThreeColumns) {
  const PositionCase cases[] = {
      {25, 1, 10, 20, 0, 25, 1},
      {25, 1, 10, 20, 9, 25, 10},
      {25, 1, 10, 20, 10, 45, 1},
      {25, 1, 10, 20, 19, 45, 10},
      {25, 1, 10, 20, 20, 65, 1},
      {0, 2, 15, 24, 0, 0, 2},
      {0, 2, 15, 24, 11, 0, 13},
      {0, 2, 15, 24, 15, 24, 2},
      // No fourth column: the third goes on downwards.
      {3, 4, 2, 10, 4, 23, 4},
      {3, 4, 2, 10, 7, 23, 7},
  };
  TestMachine tm;
  for (const PositionCase& c : cases) {
    winat::Init();
    winat::SetFormLayout(c.left, c.top, c.perColumn, c.spacing, 7);
    EXPECT_EQ(state.messageRow, 7);
    // Values that no case expects, so an output left unwritten is noticed.
    std::uint16_t column = 999, row = 999;
    winat::ItemPosition(c.item, column, row);
    EXPECT_EQ(column, c.column) << "item " << c.item;
    EXPECT_EQ(row, c.row) << "item " << c.item;
  }
}

// One item of each test at column 0, row 2, in the application's layout.
class WinatShowForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout and lastItem must be set after Init, which would put back its defaults. With
    // lastItem 0 just one item is drawn, and the tests raise it when they need more.
    winat::Init();
    winat::SetFormLayout(0, 2, 15, 24, 1);
    state.lastItem = 0;
    SetLabel(state.formItems[0], "v");
    // Values are aligned to end in column 22, so a text of n characters starts at column 23 - n.
    state.formItems[0].valueColumn = 22;
  }
  TestMachine tm;
};

struct RealCase {
  double value;
  const char* text;
  int start;  // column of the first byte
};

TEST_F(WinatShowForm, RealValueByTheNumberRules) {
  const RealCase cases[] = {
      {2.0, "2.00", 19},
      {180.0, "180", 20},
      {-0.5, "-0.500", 17},
      {1000.0, "1000", 19},
      {0.0, "0", 22},
      {-0.0, "0", 22},
      {250000.0, " 2.50E+5", 15},
      {12.34, "12.3", 19},
      {5.678, "5.68", 19},
      {9.99, "10.0", 19},
      {0.05, "0.0500", 17},
      {0.5, "0.500", 18},
      {50000.0, "50000", 18},
      {99999.99, "100000", 17},
      {100000.0, "100000", 17},
      {-1234.7, "-1235", 18},
      {99.94, "99.9", 19},
      {0.001, " 1.00E-3", 15},
      {-1.5e-7, "-1.50E-7", 15},
      {1.5e12, " 1.50E+12", 15},
      {100000.5, " 1.00E+5", 15},
      // Just below 100 the one decimal rounds up to 100.0.
      {99.96, "100.0", 18},
      {-99.97, "-100.0", 17},
      {99.998, "100.0", 18},
  };
  for (const RealCase& c : cases) {
    state.formItems[0].kind = winat::realItem;
    state.formItems[0].realValue = c.value;
    winat::ShowForm(true);
    std::string expected = Blank80();
    // The marker and the label; the item is the current one, so column 0 holds '*'.
    expected.replace(0, 2, "*v");
    expected.replace(c.start, std::strlen(c.text), c.text);
    EXPECT_EQ(tm.Row(2), expected) << "value " << c.value;
  }
}

TEST_F(WinatShowForm, IntegerEndsInTheValueColumn) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {{-5, "-5"}, {0, "0"}, {32767, "32767"}, {-32768, "-32768"}, {7, "7"}};
  for (const auto& c : cases) {
    state.formItems[0].kind = winat::integerItem;
    state.formItems[0].intValue = c.value;
    winat::ShowForm(true);
    std::string expected = Blank80();
    expected.replace(0, 2, "*v");
    // The last digit falls in column 22: "-5" takes columns 21 and 22, and "-32768" starts at 17.
    expected.replace(23 - std::strlen(c.text), std::strlen(c.text), c.text);
    EXPECT_EQ(tm.Row(2), expected) << c.value;
  }
}

TEST_F(WinatShowForm, TextEndsInTheValueColumnOrFollowsTheLabel) {
  winat::FormItem& r = state.formItems[0];
  r.kind = winat::textItem;
  SetLabel(r, "Draw");
  const std::string caption = Sjis("図を描く");
  ASSERT_EQ(caption.size(), 8u);
  winat::SetItemText(r.text, caption);
  winat::ShowForm(true);
  // Eight bytes that end in column 22 start at 15, so ten blanks follow the five columns of marker
  // and label.
  EXPECT_EQ(tm.Row(2).substr(0, 23), "*Draw" + std::string(10, ' ') + caption);

  // 4 + 17 + 1 is not below 22: the text starts in the column after the label.
  winat::SetItemText(r.text, "abcdefghijklmnopq");
  winat::ShowForm(true);
  EXPECT_EQ(tm.RowTrimmed(2), "*Drawabcdefghijklmnopq");

  // 4 + 16 + 1 is: it ends in the value column.
  winat::SetItemText(r.text, "abcdefghijklmnop");
  winat::ShowForm(true);
  EXPECT_EQ(tm.RowTrimmed(2), "*Draw  abcdefghijklmnop");

  winat::SetItemText(r.text, "");
  winat::ShowForm(true);
  EXPECT_EQ(tm.RowTrimmed(2), "*Draw");
}

TEST_F(WinatShowForm, YesNoAndTaggedNumber) {
  winat::FormItem& r = state.formItems[0];
  r.kind = winat::yesNoItem;
  r.yes = true;
  winat::ShowForm(true);
  // Both words fill a field of four characters from column 20. The leading blank of " No " covers
  // the 'Y' and puts both words' ends in the same column.
  EXPECT_EQ(tm.Row(2).substr(0, 24), "*v" + std::string(18, ' ') + "Yes ");
  r.yes = false;
  winat::ShowForm(true);
  EXPECT_EQ(tm.Row(2).substr(0, 24), "*v" + std::string(18, ' ') + " No ");

  r.kind = winat::taggedNumberItem;
  SetLabel(r, "R");
  std::strcpy(r.tag, "R1");
  std::strcpy(r.numberText, "4.7");
  winat::ShowForm(true);
  // The pair follows the label directly and is not aligned to the value column. It is drawn from
  // tag and numberText, as the item's text is empty here.
  EXPECT_EQ(tm.RowTrimmed(2), "*RR1 4.7");

  r.kind = 9;  // no kind: the label only
  winat::ShowForm(true);
  EXPECT_EQ(tm.RowTrimmed(2), "*R");
}

TEST_F(WinatShowForm, ValuesFollowTheItemColumn) {
  // Three columns of one item each, 26 apart.
  winat::SetFormLayout(0, 2, 1, 26, 1);
  state.lastItem = 2;
  for (int i = 0; i <= 2; ++i) {
    winat::FormItem& r = state.formItems[i];
    SetLabel(r, std::string(1, static_cast<char>('a' + i)));
    r.kind = winat::integerItem;
    r.intValue = static_cast<std::int16_t>(100 + i);
    // The value column counts from the left edge of the item, so the three numbers end in columns
    // 10, 36 and 62.
    r.valueColumn = 10;
  }
  winat::ShowForm(true);
  const std::string gap(15, ' ');
  // Fifteen blanks lead from column 11 to the next item at 26, whose marker cell is blank because
  // it is not the current one.
  EXPECT_EQ(tm.RowTrimmed(2), "*a      100" + gap + " b      101" + gap + " c      102");
  EXPECT_EQ(tm.RowTrimmed(3), "");
}

// The old content must go before an item is drawn, or a shorter value would leave characters of a
// longer one standing.
TEST_F(WinatShowForm, EachItemFirstGetsItsAreaBlanked) {
  state.lastItem = 1;
  SetLabel(state.formItems[1], "w");
  state.formItems[1].kind = winat::textItem;
  const std::string junk(40, 'X');
  winat::LocateCursor(0, 2);
  winat::PutText(junk);
  winat::LocateCursor(0, 3);
  winat::PutText(junk);
  state.formItems[0].kind = winat::textItem;
  winat::ShowForm(true);
  // Item 0 also erases the rest of its row; item 1 gets 23 blanks.
  EXPECT_EQ(tm.RowTrimmed(2), "*v");
  EXPECT_EQ(tm.RowTrimmed(3), " w" + std::string(21, ' ') + std::string(17, 'X'));
  EXPECT_FALSE(tm.machine.console.cursorVisible);
}

TEST_F(WinatShowForm, MarkerIsYellowAndShowFormFalseOnlyMovesIt) {
  state.lastItem = 2;
  for (int i = 0; i <= 2; ++i) {
    SetLabel(state.formItems[i], "item" + std::to_string(i));
    state.formItems[i].kind = winat::textItem;
  }
  winat::ShowForm(true);
  EXPECT_EQ(CellColours(tm, 0, 2), (1u << 0) | (1u << 14));
  EXPECT_EQ(CellColours(tm, 1, 2), (1u << 0) | (1u << 7));  // the label
  // The marker's place is remembered so that a later call can erase it there after currentItem has
  // changed.
  EXPECT_EQ(state.markerColumn, 0);
  EXPECT_EQ(state.markerRow, 2);
  EXPECT_EQ(tm.machine.console.column, 0);
  EXPECT_EQ(tm.machine.console.row, 2);

  // The table's change shows only with a full redraw.
  SetLabel(state.formItems[2], "changed");
  // The caller changes currentItem; ShowForm(false) then erases the marker at the remembered place
  // and draws it at the new item.
  state.currentItem = 2;
  winat::ShowForm(false);
  // Just black is left in the old marker cell, so the star is gone and not merely recoloured.
  EXPECT_EQ(CellColours(tm, 0, 2), 1u << 0);
  EXPECT_EQ(tm.RowTrimmed(2), " item0");
  // Still the old label, since the items themselves were not drawn again.
  EXPECT_EQ(tm.RowTrimmed(4), "*item2");
  EXPECT_EQ(CellColours(tm, 0, 4), (1u << 0) | (1u << 14));
  EXPECT_EQ(state.markerColumn, 0);
  EXPECT_EQ(state.markerRow, 4);

  winat::ShowForm(true);
  EXPECT_EQ(tm.RowTrimmed(4), "*changed");
}

TEST_F(WinatShowForm, ApplicationLayoutPutsTwelveLabelsInRows2To13) {
  // The form's top is row 2, so items 0 to 11 reach row 13 and must stay clear of row 14.
  state.lastItem = 11;
  for (int i = 0; i <= 11; ++i) {
    // Appended: GCC 12 warns falsely (-Wrestrict) on "L" + a temporary.
    SetLabel(state.formItems[i], std::string("L").append(std::to_string(i)));
    state.formItems[i].kind = winat::textItem;
  }
  winat::ShowForm(true);
  for (int i = 0; i <= 11; ++i) {
    EXPECT_EQ(tm.RowTrimmed(2 + i), (i == 0 ? "*L" : " L") + std::to_string(i));
  }
  EXPECT_EQ(tm.RowTrimmed(14), "");
}

TEST(WinatHeadLine, TitleDateTimeAndMemo) {
  TestMachine tm;  // the clock starts at 1993-05-12 10:20:00
  winat::Init();
  const std::string title = Sjis("C-R 回路に正弦波のかけら印加  ");
  // Each double-byte character takes two bytes and two columns, so 30 bytes are also 30 columns on
  // the screen.
  ASSERT_EQ(title.size(), 30u);
  char headLine[81];
  winat::ShowHeadLine(title, "", headLine);
  EXPECT_EQ(std::string(headLine), title + "'93-05-12 10:20");
  // 30 columns of title and 15 of date and time leave 35 of the 80 blank.
  EXPECT_EQ(tm.Row(0), title + "'93-05-12 10:20" + std::string(35, ' '));

  winat::ShowHeadLine(title, Sjis("メモ"), headLine);
  // A memo is set off by two blanks; without one the line ends right after the minutes.
  EXPECT_EQ(tm.RowTrimmed(0), title + "'93-05-12 10:20  " + Sjis("メモ"));
}

TEST(WinatHeadLine, CutToItsBuffers) {
  TestMachine tm;
  winat::Init();
  winat::LocateCursor(0, 1);
  // Marks row 1, so the test can count how many bytes of a long head line run over into it.
  winat::PutText("yyyy");
  struct {
    char headLine[12];
    char canary[4];
  } guarded{};
  std::memset(guarded.canary, 'C', sizeof guarded.canary);
  winat::ShowHeadLine("Title", "", guarded.headLine);
  // Five letters of title and seven bytes of the date fill the 12 bytes, with no room for a NUL.
  EXPECT_EQ(std::string(guarded.headLine, 12), "Title'93-05-");
  EXPECT_EQ(std::string(guarded.canary, 4), "CCCC");
  // The screen shows the same cut line as the buffer, not the full one.
  EXPECT_EQ(tm.RowTrimmed(0), "Title'93-05-");

  // The line holds 81 bytes: the 81st lands at the start of row 1.
  char headLine[81];
  const std::string memo(100, 'm');
  winat::ShowHeadLine("T", memo, headLine);
  // Title, date and two blanks take 18 columns, so 62 of the memo's characters fit in row 0 and
  // the 63rd is the last one held.
  EXPECT_EQ(tm.Row(0), "T'93-05-12 10:20  " + std::string(62, 'm'));
  EXPECT_EQ(tm.RowTrimmed(1), "myyy");
}

// A position off the screen prints a message where the cursor stood before, and the cursor is then
// moved all the same. The coordinate that is too large becomes 0 and the other one is kept: (80,
// 6) goes to column 0 of row 6, and (3, 30) to column 3 of row 0.
TEST(WinatConsole, LocateCursorReportsPositionsOffTheScreen) {
  TestMachine tm;
  winat::Init();
  winat::LocateCursor(22, 3);
  winat::PutText("Z");
  EXPECT_EQ(tm.Row(3)[22], 'Z');
  winat::LocateCursor(79, 28);
  winat::PutText("E");
  EXPECT_EQ(tm.Row(28)[79], 'E');

  winat::LocateCursor(5, 4);
  winat::LocateCursor(80, 6);
  winat::PutText("A");
  EXPECT_EQ(tm.RowTrimmed(4), "     !!Locate x Over");
  EXPECT_EQ(tm.Row(6)[0], 'A');

  winat::LocateCursor(5, 7);
  winat::LocateCursor(3, 30);
  winat::PutText("B");
  EXPECT_EQ(tm.RowTrimmed(7), "     !!Locate y Over");
  EXPECT_EQ(tm.Row(0)[3], 'B');

  winat::LocateCursor(5, 8);
  winat::LocateCursor(65535, 255);
  winat::PutText("C");
  // Both coordinates are checked, x first, and the two messages follow each other from the old
  // position.
  EXPECT_EQ(tm.RowTrimmed(8), "     !!Locate x Over!!Locate y Over");
  EXPECT_EQ(tm.Row(0)[0], 'C');
}

TEST(WinatConsole, PutTextAndEraseAreNoWriteTextOutput) {
  TestMachine tm("7<Enter>");
  winat::Init();
  winat::LocateCursor(0, 5);
  winat::PutText("abcdef");
  winat::LocateCursor(3, 5);
  // Erases from the cursor on and leaves it at column 3, which is where the line input below
  // starts.
  winat::EraseToLineEnd();
  EXPECT_EQ(tm.RowTrimmed(5), "abc");
  // The DOS line input still writes its "?".
  char line[10];
  platform::ReadTextLine(line);
  // The echo follows "abc" directly, so the erase did not move the cursor.
  EXPECT_EQ(tm.RowTrimmed(5), "abc?7");
}

}  // namespace

// Console control as the console sees it: cursor positions, the text grid,
// pixels, the cursor switch and the speaker.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "test_machine.h"
#include "textscreen/ibmscree.h"

namespace {

using testing_support::TestMachine;

// Calls the console functions on a TestMachine and checks what they leave there: cursor position,
// text grid, pixels, cursor switch and tones. Each test makes its machine before the first call,
// since the functions themselves take none. Text goes in through this helper, which passes the
// length without the closing NUL.
void Write(const char* text) { platform::WriteText(platform::ConstText(text, std::strlen(text))); }

// RowTrimmed drops the blanks at the end of a row, so an empty result means that the whole row is
// blank.
bool GridIsBlank(const TestMachine& tm) {
  for (int r = 0; r < platform::kTextRows; ++r)
    if (tm.RowTrimmed(r) != "") return false;
  return true;
}

TEST(CursorTo, MovesTheConsoleCursorAndDrawsNothing) {
  // Columns and rows count from 0. The pairs cover both sides of the step from one digit to two,
  // and the bottom row.
  struct Case {
    std::uint16_t column, row;
  } cases[] = {{0, 0}, {9, 9}, {10, 10}, {22, 3}, {79, 24}, {8, 29}, {78, 29}, {40, 1}};
  for (const Case& c : cases) {
    // A new machine for each case, so that the X of the case before is not on the grid.
    TestMachine tm;
    ibmscree::CursorTo(c.column, c.row);
    EXPECT_EQ(tm.machine.console.column, c.column) << c.column << "," << c.row;
    EXPECT_EQ(tm.machine.console.row, c.row) << c.column << "," << c.row;
    // An open sequence would swallow the next characters instead of showing them.
    EXPECT_EQ(tm.machine.console.escState, platform::EscapeState::kNone) << "sequence left open";
    EXPECT_TRUE(GridIsBlank(tm));
    // Also proves the position by use: the next character has to land in that very cell.
    ibmscree::PutChar('X');
    EXPECT_EQ(tm.Row(c.row)[c.column], 'X') << c.column << "," << c.row;
  }
}

TEST(CursorTo, NumbersFrom100OnStayWholeSequences) {
  TestMachine tm;
  ibmscree::CursorTo(200, 150);  // the console clamps to its last cell
  EXPECT_EQ(tm.machine.console.column, 79);
  EXPECT_EQ(tm.machine.console.row, 29);
  EXPECT_EQ(tm.machine.console.escState, platform::EscapeState::kNone);
  EXPECT_TRUE(GridIsBlank(tm));
}

TEST(ClearToLineEnd, ErasesTheRestOfTheLineAndKeepsTheCursor) {
  TestMachine tm;
  ibmscree::CursorTo(0, 2);
  Write("0123456789");
  ibmscree::CursorTo(0, 3);
  Write("below");
  ibmscree::CursorTo(4, 2);
  ibmscree::ClearToLineEnd();
  EXPECT_EQ(tm.machine.console.column, 4);
  EXPECT_EQ(tm.machine.console.row, 2);
  EXPECT_EQ(tm.RowTrimmed(2), "0123");
  EXPECT_EQ(tm.RowTrimmed(3), "below");
  // A cell is 8 by 16 pixels, so this covers columns 4 to 9 of row 2, where the digits 4 to 9
  // stood.
  for (int y = 2 * 16; y < 3 * 16; ++y)
    for (int x = 4 * 8; x < 10 * 8; ++x) ASSERT_EQ(tm.Pixel(x, y), 0) << x << "," << y;
}

TEST(ClearScreen, ErasesTextAndGraphicsAndHomesTheCursor) {
  TestMachine tm;
  ibmscree::CursorTo(5, 7);
  Write("text");
  // Set directly in the framebuffer, away from the text, so a clear that only emptied text cells
  // would leave it.
  tm.machine.frame[300 * platform::kScreenWidth + 400] = 4;
  ibmscree::ClearScreen();
  EXPECT_TRUE(GridIsBlank(tm));
  EXPECT_EQ(tm.Pixel(400, 300), 0);
  EXPECT_EQ(tm.machine.console.column, 0);
  EXPECT_EQ(tm.machine.console.row, 0);
}

TEST(PutChar, CountsAsConsoleOutputForTheLineInputPrompt) {
  // ReadTextLine writes "?" only when nothing was written since the line end.
  TestMachine tm("12<Enter>34<Enter>");
  std::array<char, 8> line{};
  ibmscree::NewLine();
  // This character counts as output since the line end, so the read must not add its '?' to row 1.
  ibmscree::PutChar('>');
  platform::ReadTextLine(line);
  EXPECT_STREQ(line.data(), "12");
  EXPECT_EQ(tm.RowTrimmed(1), ">12");

  // No visible character is written before the second read, only the cursor movement.
  ibmscree::CursorTo(0, 5);
  platform::ReadTextLine(line);  // the escape bytes count as well
  EXPECT_STREQ(line.data(), "34");
  EXPECT_EQ(tm.RowTrimmed(5), "34");
}

TEST(NewLine, StartsTheNextLine) {
  TestMachine tm;
  ibmscree::CursorTo(30, 4);
  ibmscree::NewLine();
  EXPECT_EQ(tm.machine.console.column, 0);
  EXPECT_EQ(tm.machine.console.row, 5);
}

TEST(HideCursor, SwitchesTheCursorOff) {
  TestMachine tm;
  // Without this check the test would also pass if the cursor had been off from the start.
  ASSERT_TRUE(tm.machine.console.cursorVisible);
  ibmscree::HideCursor();
  EXPECT_FALSE(tm.machine.console.cursorVisible);
}

TEST(WriteColouredAt, DrawsInTheColourWithoutMovingTheCursor) {
  TestMachine tm;
  ibmscree::CursorTo(3, 4);
  // The array has five bytes: A, B, NUL, C and the closing NUL. Its full size is passed, so the
  // writer has to stop at the first NUL by itself.
  const char text[] = "AB\0C";
  ibmscree::WriteColouredAt(10, 6, 14, platform::ConstText(text, sizeof text));
  EXPECT_EQ(tm.machine.console.column, 3);
  EXPECT_EQ(tm.machine.console.row, 4);
  EXPECT_EQ(tm.RowTrimmed(6), std::string(10, ' ') + "AB");

  int yellow = 0, other = 0;
  for (int y = 6 * 16; y < 7 * 16; ++y) {
    for (int x = 10 * 8; x < 12 * 8; ++x) {
      const int p = tm.Pixel(x, y);
      if (p == 14) ++yellow;
      else if (p != 0) ++other;
    }
  }
  // A loose lower bound shows that glyphs were drawn without tying the test to the shape of the
  // font.
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(other, 0);
  for (int y = 6 * 16; y < 7 * 16; ++y)  // the byte after the NUL is not drawn
    for (int x = 12 * 8; x < 13 * 8; ++x) ASSERT_EQ(tm.Pixel(x, y), 0);
}

TEST(WriteColouredAt, EmptyTextWritesNothing) {
  TestMachine tm;
  ibmscree::CursorTo(3, 4);
  const auto before = tm.machine.frame;
  // One text holds nothing but a NUL and the next has no bytes at all; neither may draw or move
  // the cursor.
  ibmscree::WriteColouredAt(0, 0, 14, platform::ConstText("", 1));
  ibmscree::WriteColouredAt(0, 0, 14, platform::ConstText());
  EXPECT_EQ(tm.machine.frame, before);
  EXPECT_TRUE(GridIsBlank(tm));
  EXPECT_EQ(tm.machine.console.column, 3);
  EXPECT_EQ(tm.machine.console.row, 4);
}

TEST(Beep, SoundsOnceFor200Milliseconds) {
  TestMachine tm;
  // Only the difference is checked, so the clock need not start at 0.
  const auto start = tm.host.ElapsedMs();
  ibmscree::Beep();
  EXPECT_EQ(tm.host.TonesStarted(), 1u);
  EXPECT_EQ(tm.host.ElapsedMs() - start, 200u);
}

}  // namespace

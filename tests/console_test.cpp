// The Japanese DOS console over the framebuffer: glyph cells, Shift-JIS,
// control bytes, escape sequences, wrap, scroll and the text grid.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "test_machine.h"

namespace {

using testing_support::Sjis;
using testing_support::TestMachine;

// Takes no machine: the output lands in the TestMachine the test has constructed beforehand. The
// length is passed along, so the bytes need no NUL at the end.
void Write(std::string_view bytes) {
  platform::WriteText(platform::ConstText(bytes.data(), bytes.size()));
}

// Columns and rows count from 0 in these tests but from 1 in the sequence, which names the row
// first: CursorTo(5, 3) gives ESC [4;6f.
std::string CursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "f";
}

// The cell at (column, row), 8 or 16 pixels wide, shows glyph (nullptr: a
// blank cell) in colour on black.
testing::AssertionResult ShowsGlyph(const TestMachine& tm, int column, int row,
                                    const std::uint8_t* glyph, bool wide, int colour = 7) {
  for (int y = 0; y < 16; ++y) {
    const unsigned bits = !glyph ? 0
                          : wide ? (glyph[2 * y] << 8 | glyph[2 * y + 1])
                                 : glyph[y] << 8;
    for (int x = 0; x < (wide ? 16 : 8); ++x) {
      const int want = (bits & (0x8000u >> x)) ? colour : 0;
      const int got = tm.Pixel(column * 8 + x, row * 16 + y);
      if (got != want) {
        return testing::AssertionFailure() << "cell " << column << "," << row << " pixel " << x
                                           << "," << y << " is " << got << ", not " << want;
      }
    }
  }
  return testing::AssertionSuccess();
}

// A glyph is 16 bytes, one for each pixel line, so 'A' (41h) starts at byte 1040.
const std::uint8_t* Ank(std::uint8_t byte) { return &platform::kAnkFont[byte * 16]; }

TEST(ConsoleText, GlyphCellsAtTheCursorReplaceWhatWasThere) {
  struct Case {
    const char* name;
    std::string bytes;
    int column, row;
    const std::uint8_t* glyph;
    bool wide;
  };
  const Case cases[] = {
      {"ASCII", "A", 5, 3, Ank('A'), false},
      {"digit in the last column", "7", 79, 28, Ank('7'), false},
      {"half-width katakana", Sjis("ｱ"), 12, 0, Ank(0xB1), false},
      {"kanji", Sjis("亜"), 30, 10, platform::KanjiGlyph(0x88, 0x9F), true},
      {"hiragana", Sjis("あ"), 0, 28, platform::KanjiGlyph(0x82, 0xA0), true},
      {"byte without a glyph", "\x80", 40, 4, nullptr, false},
      {"pair without a glyph", "\x85\x40", 50, 5, nullptr, true},
  };
  // A nullptr tells ShowsGlyph to expect a blank cell, so a kanji missing from the font would turn
  // these rows into checks for blanks.
  ASSERT_NE(cases[3].glyph, nullptr);
  ASSERT_NE(cases[4].glyph, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm;
    // A background other than black shows two things: that the cell's unlit pixels are painted
    // black, and that the neighbouring cell is not touched.
    tm.machine.frame.fill(4);
    Write(CursorTo(c.column, c.row));
    Write(c.bytes);
    EXPECT_TRUE(ShowsGlyph(tm, c.column, c.row, c.glyph, c.wide));
    const int cells = c.wide ? 2 : 1;
    // The grid holds one byte for each cell, so a double-byte character fills its two cells with
    // its lead and second byte. Bytes without a glyph are kept there as well.
    EXPECT_EQ(tm.Row(c.row).substr(c.column, cells), c.bytes);
    // The cursor moved on by the character's cells (wrapping at the end).
    const int next = c.column + cells;
    EXPECT_EQ(tm.machine.console.column, next % 80);
    // After column 79 the next cell would start at x 640, outside the row.
    if (next < 80) {
      EXPECT_EQ(tm.Pixel(next * 8, c.row * 16), 4) << "the next cell is untouched";
    }
  }
}

TEST(ConsoleText, ALeadByteTakesOnlyASecondByteOfTheCodePage) {
  // 40h to FCh but 7Fh follow a lead byte; another byte breaks the pair
  // (a blank double cell) and is a character of its own.
  struct Case {
    const char* bytes;
    // A valid pair advances 2 cells. A broken one advances 3: two for the blank double cell and
    // one for the byte that broke it.
    int cells;
  } const cases[] = {
      {"\x88\x40", 2},
      {"\x88\xFC", 2},
      {"\x88\xFD", 3},
      {"\x88\x39", 3},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    Write(CursorTo(10, 5));
    Write(c.bytes);
    EXPECT_EQ(tm.machine.console.column, 10 + c.cells) << testing::PrintToString(c.bytes);
  }
}

TEST(ConsoleText, EscapeSequencesMoveTheCursorOrAreConsumed) {
  struct Case {
    const char* sequence;
    int column, row;  // where the next character goes (start: 10, 5)
  };
  // The row comes first, and a missing or zero parameter counts as 1. Values too large stop at the
  // edge: 29;99 gives column 79, and 99;5 gives row 29. The sequences that expect 10, 5 must leave
  // the cursor where it was.
  const Case cases[] = {
      {"\x1b[3;7f", 6, 2},
      {"\x1b[3;7H", 6, 2},
      {"\x1b[29;99H", 79, 28},
      {"\x1b[99;5H", 4, 29},
      {"\x1b[0;0f", 0, 0},
      {"\x1b[;5H", 4, 0},
      {"\x1b[H", 0, 0},
      {"\x1b[12f", 0, 11},
      {"\x1b[30;79f", 78, 29},
      {"\x1b[K", 10, 5},
      {"\x1b[5m", 10, 5},
      {"\x1b[?25l", 10, 5},
      {"\x1b[1;31;44m", 10, 5},
      {"\x1b(B", 10, 5},
      {"\x1b"
       "c",
       10, 5},
      {"\x1b[2K", 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sequence)));
    TestMachine tm;
    Write(CursorTo(10, 5));
    // One byte a call, as the console control writes them.
    for (const char* p = c.sequence; *p; ++p) Write(std::string_view(p, 1));
    Write("Z");
    // The whole grid is compared, so a sequence byte that leaked out as text would be found
    // wherever it landed.
    for (int r = 0; r < platform::kTextRows; ++r) {
      std::string expected(80, ' ');
      if (r == c.row) expected[c.column] = 'Z';
      EXPECT_EQ(tm.Row(r), expected) << "row " << r;
    }
    EXPECT_TRUE(ShowsGlyph(tm, c.column, c.row, Ank('Z'), false));
  }
}

TEST(ConsoleText, EraseToLineEndClearsPixelsAndGridFromTheCursor) {
  TestMachine tm;
  Write(CursorTo(0, 3) + "ABCDEFGH");
  // A graphics pixel far right of the text, in the row to be erased: it shows that the erase
  // reaches beyond the written characters.
  platform::PlotPixel(600, 3 * 16 + 5, 12);
  platform::PlotPixel(600, 4 * 16, 12);  // the next row
  Write(CursorTo(3, 3) + "\x1b[K");
  EXPECT_EQ(tm.RowTrimmed(3), "ABC");
  EXPECT_TRUE(ShowsGlyph(tm, 2, 3, Ank('C'), false));
  // The cursor stands in column 3, so the cleared area starts at x 24 and runs to the right edge.
  // Column 2 must keep its C.
  for (int x = 3 * 8; x < 640; ++x) {
    for (int y = 3 * 16; y < 4 * 16; ++y) ASSERT_EQ(tm.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(tm.Pixel(600, 4 * 16), 12);
  EXPECT_EQ(tm.machine.console.column, 3);
  EXPECT_EQ(tm.machine.console.row, 3);
}

TEST(ConsoleText, ClearScreenClearsGraphicsTextAndHomesTheCursor) {
  TestMachine tm;
  Write(CursorTo(20, 12) + "text");
  platform::DrawLine(0, 0, 639, 479, 14);
  // The string_view leaves out the literal's closing NUL, so just the four bytes of the sequence
  // are written, one a call.
  for (const char b : std::string_view("\x1b[2J")) Write(std::string_view(&b, 1));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(tm.Pixel(x, y), 0) << x << "," << y;
  }
  // An empty grid is 30 rows, each trimmed to its line break.
  EXPECT_EQ(platform::TextGridUtf8(tm.machine), std::string(30, '\n'));
  // Nothing positions the cursor here, so the Q appears at the top left only if the clear has
  // moved it home.
  Write("Q");
  EXPECT_TRUE(ShowsGlyph(tm, 0, 0, Ank('Q'), false));
  EXPECT_EQ(tm.RowTrimmed(0), "Q");
}

TEST(ConsoleText, LeadBytePendingAcrossWritesAndBrokenPairs) {
  TestMachine tm;
  Write("\x88");
  EXPECT_EQ(tm.machine.console.column, 0) << "nothing drawn for a lone lead byte yet";
  Write("\x9F");
  EXPECT_TRUE(ShowsGlyph(tm, 0, 0, platform::KanjiGlyph(0x88, 0x9F), true));
  // The DOS character output shares the pending byte.
  platform::DosCharOut(0x88);
  Write("\x9F");
  EXPECT_TRUE(ShowsGlyph(tm, 2, 0, platform::KanjiGlyph(0x88, 0x9F), true));
  // A lead byte followed by a control byte: a blank double cell, then the
  // control byte acts.
  Write("\x88\r");
  // The blank pair took columns 4 and 5, so column 0 proves that the carriage return was carried
  // out and not swallowed as a second byte.
  EXPECT_EQ(tm.machine.console.column, 0);
  EXPECT_TRUE(ShowsGlyph(tm, 4, 0, nullptr, true));
  // Each 亜 is three bytes in UTF-8, so two of them and the line break make 7. The blank double
  // cell is trimmed from the row's end.
  EXPECT_EQ(platform::TextGridUtf8(tm.machine).substr(0, 7), "亜亜\n");
}

TEST(ConsoleText, WrapAndScroll) {
  {
    SCOPED_TRACE("a double-byte character with one cell left goes to the next row");
    TestMachine tm;
    // The pair is not split: column 79 stays blank and both halves go to the next row.
    Write(CursorTo(79, 5) + Sjis("亜"));
    EXPECT_TRUE(ShowsGlyph(tm, 79, 5, nullptr, false));
    EXPECT_EQ(tm.RowTrimmed(5), "");
    EXPECT_TRUE(ShowsGlyph(tm, 0, 6, platform::KanjiGlyph(0x88, 0x9F), true));
    EXPECT_EQ(tm.machine.console.column, 2);
    EXPECT_EQ(tm.machine.console.row, 6);
  }
  {
    SCOPED_TRACE("writing past column 79 wraps");
    TestMachine tm;
    Write(CursorTo(78, 5) + "ABC");
    EXPECT_EQ(tm.Row(5).substr(78), "AB");
    EXPECT_TRUE(ShowsGlyph(tm, 79, 5, Ank('B'), false));
    EXPECT_TRUE(ShowsGlyph(tm, 0, 6, Ank('C'), false));
    EXPECT_EQ(tm.machine.console.column, 1);
    EXPECT_EQ(tm.machine.console.row, 6);
  }
  struct Scroll {
    const char* name;
    std::string bytes;  // written at row 29
    int column;         // the cursor afterwards, on row 29
  };
  // Row 29 is the last, so each entry scrolls exactly once. The 80 w's scroll as soon as column 79
  // is filled, leaving the cursor at column 0. After 79 d's one cell is left, which is too narrow
  // for 亜, so it is drawn on the new row and the cursor ends at column 2.
  const Scroll scrolls[] = {
      {"line feed", "\n", 0},
      {"CR LF", "x\r\n", 0},
      {"wrap", std::string(80, 'w'), 0},
      {"double-byte at column 79", std::string(79, 'd') + Sjis("亜"), 2},
  };
  for (const Scroll& s : scrolls) {
    SCOPED_TRACE(s.name);
    TestMachine tm;
    Write(CursorTo(0, 1) + Sjis("TOP亜"));
    platform::PlotPixel(300, 2 * 16 + 3, 13);    // row 2
    platform::PlotPixel(300, 28 * 16 + 15, 13);  // row 28
    Write(CursorTo(0, 29) + s.bytes);
    EXPECT_EQ(tm.RowTrimmed(0), Sjis("TOP亜"));
    // The substring is 7 bytes long: three letters, three bytes of 亜 in UTF-8 and the line break.
    EXPECT_EQ(platform::TextGridUtf8(tm.machine).substr(0, 7), "TOP亜\n");
    EXPECT_EQ(tm.RowTrimmed(1), "");
    EXPECT_TRUE(ShowsGlyph(tm, 0, 0, Ank('T'), false));
    EXPECT_EQ(tm.Pixel(300, 1 * 16 + 3), 13) << "pixels move up one row";
    EXPECT_EQ(tm.Pixel(300, 27 * 16 + 15), 13);
    // Row 28 now holds what was written on row 29. With the w's and d's, x 300 falls inside the
    // letter in column 37, so this check needs that glyph to have no ink on its bottom line there.
    EXPECT_EQ(tm.Pixel(300, 28 * 16 + 15), 0);
    EXPECT_EQ(tm.Pixel(639, 29 * 16 + 15), 0) << "the new last row is blank";
    EXPECT_EQ(tm.machine.console.row, 29);
    EXPECT_EQ(tm.machine.console.column, s.column);
  }
}

TEST(ConsoleText, ControlBytes) {
  struct Case {
    std::string bytes;
    std::string row0, row1;
    int column, row;
    std::size_t tones;
  };
  // Backspace moves left without erasing, and stays put at column 0. A line feed keeps the column,
  // so the C after AB lands in column 2 of the next row. The other control bytes, tab included,
  // take no cell; only the bell starts a tone.
  const Case cases[] = {
      {"AB\rC", "CB", "", 1, 0, 0},
      {"AB\bC", "AC", "", 2, 0, 0},
      {"\bA", "A", "", 1, 0, 0},
      {"AB\nC", "AB", "  C", 3, 1, 0},
      {"A\x01\t\x1f\x7f"
       "B",
       "AB", "", 2, 0, 0},
      {"A\aB", "AB", "", 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TestMachine tm;
    Write(c.bytes);
    EXPECT_EQ(tm.RowTrimmed(0), c.row0);
    EXPECT_EQ(tm.RowTrimmed(1), c.row1);
    EXPECT_EQ(tm.machine.console.column, c.column);
    EXPECT_EQ(tm.machine.console.row, c.row);
    EXPECT_EQ(tm.host.TonesStarted(), c.tones);
  }
}

TEST(ConsoleText, TextGridReadsAsUtf8WithWhatIsStillOnTheScreen) {
  TestMachine tm;
  Write(CursorTo(0, 0) + Sjis("C-R 回路  ｶﾀｶﾅ  "));
  Write(CursorTo(0, 2) + Sjis("日本語"));
  // Overwriting one half of a pair orphans the other, which then reads as a blank: the row becomes
  // "A 本語", with the blank in column 1.
  Write(CursorTo(0, 2) + "A");  // over the first half of 日 (93h FAh)
  Write(CursorTo(10, 3) + Sjis("亜"));
  Write(CursorTo(11, 3) + "B");  // over the second half of 亜
  Write(CursorTo(20, 4) + Sjis("亜亜"));
  // This takes the second half of the first 亜 and the first half of the second. Both remaining
  // halves become blanks, so 21 spaces precede あ and the one after it is trimmed.
  Write(CursorTo(21, 4) + Sjis("あ"));  // across both
  Write(CursorTo(0, 29) + "last");
  platform::BiosWriteString(70, 5, 14, platform::ConstText("yel", 3), 3);
  std::string expected = "C-R 回路  ｶﾀｶﾅ\n\nA 本語\n";
  expected += std::string(11, ' ') + "B\n";  // the first half of 亜 alone is a blank
  expected += std::string(21, ' ') + "あ\n";
  expected += std::string(70, ' ') + "yel\n";
  // Rows 6 to 28 are untouched and give 23 empty lines before the last row.
  for (int r = 6; r < 29; ++r) expected += '\n';
  expected += "last\n";
  EXPECT_EQ(platform::TextGridUtf8(tm.machine), expected);
}

TEST(ConsoleText, ColouredStringFromTheBios) {
  TestMachine tm;
  Write(CursorTo(3, 3));
  const std::string text = Sjis("A亜");
  // The attribute's blink/XOR bit is no colour: the glyph is yellow.
  platform::BiosWriteString(78, 7, 0x8E, platform::ConstText(text.data(), text.size()),
                            text.size());
  // 8Eh without its top bit is 0Eh, colour 14. The A takes column 78; the kanji does not fit in
  // column 79 alone and starts row 8.
  EXPECT_TRUE(ShowsGlyph(tm, 78, 7, Ank('A'), false, 14));
  EXPECT_TRUE(ShowsGlyph(tm, 0, 8, platform::KanjiGlyph(0x88, 0x9F), true, 14));
  EXPECT_EQ(tm.machine.console.column, 3) << "the cursor stays";
  EXPECT_EQ(tm.machine.console.row, 3);
  // A lead byte at the end of the length is a blank cell, not half a pair.
  tm.machine.frame.fill(5);
  platform::BiosWriteString(10, 10, 14,
                            platform::ConstText("\x88"
                                                "Z",
                                                2),
                            1);
  // The length of 1 stops before the Z although the text holds it, so a single cell is painted and
  // column 11 keeps the fill colour.
  EXPECT_TRUE(ShowsGlyph(tm, 10, 10, nullptr, false, 14));
  EXPECT_EQ(tm.Pixel(11 * 8, 10 * 16), 5);
}

}  // namespace

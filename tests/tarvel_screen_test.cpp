// What the user sees once an action has returned and the form is drawn
// again: the real program, headless, read back from its --text and
// --screenshot outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/items.h"
#include "pngfile/pngfile.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
  int status = -1;
  std::string err;
  std::vector<std::string> rows;  // the text grid, UTF-8
  std::vector<std::uint8_t> pixels;

  int Pixel(int x, int y) const { return pixels[y * 640 + x]; }
  int Count(int colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Pixel(x, y) == colour;
    return n;
  }
};

class TarvelScreen : public testing::Test {
 protected:
  // Runs the program on a key script (written to a file, so any byte may be
  // in it) and reads its outputs.
  Screen Run(const std::string& keys, const std::string& clock = "2026-12-20T09:00:00") {
    testing_support::WriteFile(dir / "keys.txt", keys);
    const testing_support::RunResult r = testing_support::RunBinary(
        TARVEL_BINARY, scratch,
        "--headless --clock " + clock +
            " --keys-file keys.txt --text screen.txt --screenshot screen.png");
    Screen s;
    s.status = r.status;
    s.err = r.err;
    const std::string text = testing_support::ReadFile(dir / "screen.txt");
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      s.rows.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(
        pngfile::ReadPalettePng((dir / "screen.png").string(), width, height, s.pixels, error))
        << error;
    s.rows.resize(30);
    s.pixels.resize(640 * 480);
    return s;
  }
  testing_support::ScratchDir scratch;
  const fs::path& dir = scratch.Dir();
};

using tarveld::Item;
using tarveld::KeysTo;

// The text rows of a form item, of the form's input line and of the
// information line.
std::size_t Row(Item item) { return tarveld::ScreenRow(item); }
constexpr std::size_t kInputRow = tarveld::kFormLayout.messageRow;
constexpr std::size_t kInfoRow = tarveld::kScreenLayout.infoRow;

// Types value into an item and goes back to the memo.
std::string SetRow(Item item, const std::string& value) {
  return KeysTo(item) + "<Enter>" + value + "<Enter>" + KeysTo(item, Item::memo);
}
const std::string kDraw = KeysTo(Item::draw) + "<Enter>" + KeysTo(Item::draw, Item::memo);

// ---- A refused Draw and the Draw after it ----

TEST_F(TarvelScreen, ARefusedDrawShowsItsWholeMessageAfterTheForm) {
  struct Case {
    std::string keys;
    const char* message;
  } const cases[] = {
      {SetRow(Item::period, "0"), "周期[ms] は 0 より大きくしてください"},
      {SetRow(Item::end, "0"), "計算時間終了[ms] は 0 より大きくしてください"},
      {SetRow(Item::start, "20"), "計算時間開始[ms] は 計算時間終了[ms] 以下にしてください"},
      {SetRow(Item::period, "0.0001"), "計算時間終了 は 周期 の 32768 倍未満にしてください"},
      {SetRow(Item::tick, "0"), "時間軸目盛[ms] は 0 より大きくしてください"},
      {SetRow(Item::tick, "0.001"), "時間軸目盛[ms] は 計算時間の 1/10000 以上にしてください"},
  };
  for (const Case& c : cases) {
    const Screen s = Run(c.keys + kDraw);
    ASSERT_EQ(s.status, 0) << s.err;
    // The form's row (value ending in column 22), a blank, the message in
    // full, on its own row: nothing wrapped onto row 4.
    const std::string& row = s.rows[kInfoRow];
    const std::size_t at = row.find(c.message);
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_EQ(row.substr(at + std::string(c.message).size()), "") << row;
    EXPECT_EQ(row.substr(at - 1, 1), " ") << row;
    EXPECT_NE(row[at - 2], ' ') << row;
    EXPECT_EQ(s.rows[Row(Item::angle)].rfind(" 導通角[deg]", 0), 0u) << s.rows[Row(Item::angle)];
    EXPECT_EQ(s.Count(0, 0, 64, 639, 479) + s.Count(7, 0, 64, 639, 479) +
                  s.Count(14, 0, 64, 639, 479),
              640 * 416)
        << "only the form below row 3";
  }
}

// A time-axis step of exactly a ten-thousandth of the span draws its 10001
// grid lines; a step or a span a little beyond is refused.
TEST_F(TarvelScreen, TheTimeAxisTakesTenThousandStepsAndNoMore) {
  const std::string refused = "時間軸目盛[ms] は 計算時間の 1/10000 以上にしてください";
  struct Case {
    const char *period, *end, *start, *step;
    bool drawn;
  } const cases[] = {
      {"2", "1000", "0", "0.1", true},     {"2", "20", "0", "0.002", true},
      {"3", "100", "0", "0.01", true},     {"2", "1000", "500", "0.05", true},
      {"2", "1000", "0", "0.0999", false}, {"2", "1000", "0", "0.09999", false},
      {"2", "20", "0", "0.00199", false},
  };
  for (const Case& c : cases) {
    const Screen s = Run(SetRow(Item::period, c.period) + SetRow(Item::end, c.end) +
                         SetRow(Item::start, c.start) + SetRow(Item::tick, c.step) + kDraw);
    ASSERT_EQ(s.status, 0) << s.err;
    const std::string what = std::string(c.end) + " / " + c.step;
    EXPECT_EQ(s.rows[kInfoRow].find(refused) == std::string::npos, c.drawn) << what << "\n"
                                                                            << s.rows[kInfoRow];
    EXPECT_EQ(s.rows[kInfoRow].find("f/fc=") != std::string::npos, c.drawn) << what;
    // The DC response in green inside the graph, or nothing at all.
    EXPECT_EQ(s.Count(2, 220, 90, 600, 420) > 100, c.drawn) << what;
  }
}

TEST_F(TarvelScreen, ASoundDrawAfterARefusedOneLeavesNothingOfTheMessage) {
  // The longest message, then a Draw with sound parameters: the information
  // line is shorter, and the rest of the row is blank in text and pixels.
  const Screen s = Run(SetRow(Item::start, "20") + kDraw + SetRow(Item::start, "0") + kDraw);
  ASSERT_EQ(s.status, 0) << s.err;
  const std::string& row = s.rows[kInfoRow];
  const std::string info = "  f=500.0[Hz]  fc=79.6[Hz]  f/fc=6.28";
  ASSERT_GE(row.size(), info.size());
  EXPECT_EQ(row.substr(row.size() - info.size()), info) << row;
  // The information line ends in column 75 (a trailing blank there); every
  // pixel of row 3 from column 76 on is black.
  EXPECT_EQ(s.Count(0, 76 * 8, 48, 639, 63), 4 * 8 * 16);
}

// ---- The head line ----

TEST_F(TarvelScreen, HeadLineShowsTheYearForEveryYearTheClockAccepts) {
  struct Case {
    const char* clock;
    const char* stamp;
  } const cases[] = {
      {"1980-01-01T00:00:00", "'80-01-01 00:00"}, {"1999-12-31T23:58:00", "'99-12-31 23:58"},
      {"2027-12-31T10:20:00", "'27-12-31 10:20"}, {"2028-01-01T10:20:00", "'28-01-01 10:20"},
      {"2064-07-15T08:00:00", "'64-07-15 08:00"}, {"2099-12-31T10:20:00", "'99-12-31 10:20"},
  };
  for (const Case& c : cases) {
    const Screen s = Run("", c.clock);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.rows[0], std::string("C-R 回路に正弦波のかけら印加  ") + c.stamp) << c.clock;
  }
}

// ---- The memo editor ----

TEST_F(TarvelScreen, MemoEditorKeepsJapaneseCharactersWhole) {
  struct Case {
    const char* keys;
    const char* memo;
  } const cases[] = {
      {"<Enter>実験1<Left><Left>A<Enter>", "実A験1"},
      {"<Enter>実験1<Left><Left><Del><Enter>", "実1"},
      {"<Enter>実験1<Left><Left><Left><Right>B<Enter>", "実B験1"},
      {"<Enter>アイウ<Left><Left><Del>エ<Enter>", "アエウ"},
  };
  for (const Case& c : cases) {
    const Screen s = Run(c.keys);
    ASSERT_EQ(s.status, 0) << s.err;
    // The memo's row: the label, blanks, the memo ending in column 18.
    const std::string& row = s.rows[Row(Item::memo)];
    const std::string memo = c.memo;
    ASSERT_GT(row.size(), memo.size() + 5) << row;
    EXPECT_EQ(row.substr(row.size() - memo.size()), memo) << c.keys;
    EXPECT_EQ(row.substr(0, row.size() - memo.size()).find_first_not_of(' ', 5), std::string::npos)
        << row;
  }
}

TEST_F(TarvelScreen, TheEditMarkCoversTheWholeCharacter) {
  // Stopped while editing: the mark on 験 (columns 7 and 8 of row 1).
  const Screen s = Run("<Enter>実験1<Left><Left>");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.rows[kInputRow], "memo 実験1");
  auto cellHas = [&](int column, int colour) {
    return s.Count(colour, column * 8, 16, column * 8 + 7, 31) > 0;
  };
  for (int column : {7, 8}) {
    EXPECT_TRUE(cellHas(column, 14)) << column;
    EXPECT_FALSE(cellHas(column, 7)) << column;
  }
  for (int column : {5, 6, 9}) {
    EXPECT_TRUE(cellHas(column, 7)) << column;
    EXPECT_FALSE(cellHas(column, 14)) << column;
  }
}

// ---- Number input ----

TEST_F(TarvelScreen, NumberLineHoldsWhatItShows) {
  struct Case {
    const char* keys;
    const char* shown;  // row 1 while typing (before the Enter)
    const char* value;  // the period's row afterwards
  } const cases[] = {
      {"5<Tab><Backspace>", "周期[ms] ?", "*周期[ms]          2.00"},
      {"5<Tab>", "周期[ms] ?5", "*周期[ms]          5.00"},
      {"1<Tab>2", "周期[ms] ?12", "*周期[ms]          12.0"},
      {"7\x7f<Backspace>", "周期[ms] ?", "*周期[ms]          2.00"},
  };
  for (const Case& c : cases) {
    const std::string keys = KeysTo(Item::period) + "<Enter>" + c.keys;
    const Screen typing = Run(keys);
    ASSERT_EQ(typing.status, 0) << typing.err;
    EXPECT_EQ(typing.rows[kInputRow], c.shown) << c.keys;
    const Screen after = Run(keys + "<Enter>");
    EXPECT_EQ(after.rows[Row(Item::period)], c.value) << c.keys;
  }
}

// ---- Enter and the key right behind it ----

TEST_F(TarvelScreen, AKeyTypedRightAfterEnterIsNotLost) {
  // <Wait 0>: the next key is already waiting when the Enter is read.
  // Enter on the memo and Down at once: the editor gets the Down whole
  // (nothing typed), then x.
  Screen s = Run("<Enter><Wait 0><Down>x<Enter>");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.rows[Row(Item::memo)], "*memo             x");
  // Enter on the period and 7 at once: the 7 is the first digit typed.
  s = Run(KeysTo(Item::period) + "<Enter><Wait 0>7<Enter>");
  EXPECT_EQ(s.rows[Row(Item::period)], "*周期[ms]          7.00");
}

// ---- Numbers too wide for their place ----

TEST_F(TarvelScreen, InformationLineStaysOnItsRowForEveryPeriod) {
  struct Case {
    const char* period;
    const char* tail;  // the row from "f=" on
  } const cases[] = {
      {"2", "f=500.0[Hz]  fc=79.6[Hz]  f/fc=6.28"},
      {"1000", "f= 1.0[Hz]  fc=79.6[Hz]  f/fc=0.01"},
      {"0.001001", "f=999.00[kHz]  fc=79.6[Hz]  f/fc=12554"},
      // To the last column (79); the row below keeps what it holds.
      {"0.001", "f=1000.00[kHz]  fc=79.6[Hz]  f/fc=12566"},
      {"0.00013", "f=7692.31[kHz]  fc=79.6[Hz]  f/fc=96664"},
      // The line would pass the row's end: the exponent form for a number
      // too wide for its place, and the constant fc makes room.
      {"0.000125", "f= 8.00E+3[kHz]  f/fc=100531"},
      {"0.0001", "f= 1.00E+4[kHz]  f/fc=125664"},
      {"0.00001", "f= 1.00E+5[kHz]  f/fc= 1.26E+6"},
      {"1E-300", "f= 1.00E+300[kHz]  f/fc= 1.26E+301"},
  };
  // Rows 4 and 5 from the y caption's column (right of the widest form
  // value) down to the graph, as every Draw leaves them.
  const Screen reference = Run(kDraw);
  for (const Case& c : cases) {
    // The computation end and the time-axis step follow the period, so that
    // the Draw is not refused.
    const std::string p = c.period;
    const Screen s =
        Run(SetRow(Item::period, p) + SetRow(Item::end, p) + SetRow(Item::tick, p) + kDraw);
    ASSERT_EQ(s.status, 0) << s.err;
    const std::string& row = s.rows[kInfoRow];
    const std::size_t at = row.find("f=");
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_EQ(row.substr(at), c.tail) << c.period;
    EXPECT_NE(row.find("=CR= 2.0[ms]  f="), std::string::npos) << row;
    // Nothing of the line reached the rows below: the form is intact and
    // the graph's caption row holds only the caption.
    const std::string& angle = s.rows[Row(Item::angle)];
    const std::string& end = s.rows[Row(Item::end)];
    EXPECT_EQ(angle.rfind(" 導通角[deg]", 0), 0u) << c.period << "\n" << angle;
    EXPECT_EQ(end.rfind(" 計算時間終了", 0), 0u) << c.period << "\n" << end;
    int differing = 0;
    for (int y = 64; y < 90; ++y)
      for (int x = 200; x < 640; ++x) differing += s.Pixel(x, y) != reference.Pixel(x, y);
    EXPECT_EQ(differing, 0) << c.period;
  }
}

}  // namespace

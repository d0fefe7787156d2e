// The screen hard copy: the bytes sent to the printer port for each command set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/hardcpts.h"
#include "platform/raster.h"
#include "test_machine.h"

namespace {

using testing_support::TestMachine;

// The length comes from the list, so zero bytes are kept. A string built from a literal would end
// at the first of them.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// ESC @ resets the printer and ESC 3 sets the line spacing, here to 0x18 = 24, the number of dots
// in a band.
const std::string kEscpSetUp = Bytes({0x1B, 0x40, 0x1B, 0x33, 0x18});

// A screen with every colour, about half of it black, and a few lone pixels
// at the edges so that an off-by-one row or column shows.
void DrawPattern() {
  // The fixed seed gives the same picture on every run, and unsigned arithmetic lets the products
  // wrap without undefined behaviour.
  std::uint32_t seed = 12345;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The upper bits are used because the low bits of such a generator repeat after a short
      // period. Results 0 to 16 give black and 17 to 31 give colours 1 to 15, so 17 pixels in 32
      // are black.
      const int r = static_cast<int>((seed >> 16) % 32);
      platform::PlotPixel(x, y, r < 16 ? 0 : r - 16);
    }
  }
  for (int x = 0; x < platform::kScreenWidth; ++x) platform::PlotPixel(x, 479, 15);
  // This runs after the bottom row is drawn, so the corner pixel ends up in colour 1.
  for (int y = 0; y < platform::kScreenHeight; ++y) platform::PlotPixel(639, y, 1);
}

class HardCopy : public ::testing::Test {
 protected:
  // SetUp runs before the test body, so the module is initialised before the test creates its own
  // TestMachine.
  void SetUp() override { hardcpts::Init(); }
};

TEST_F(HardCopy, ApplicationCallPrintsTheScreenDotForPixel) {
  TestMachine tm;
  DrawPattern();
  // Right and bottom limits are inclusive: 0 to 640 is 641 columns and 0 to 480 is 481 rows, one
  // more of each than the screen has.
  hardcpts::VGAHardCopy('E', 0, 640, 0, 480, 39, 5, 1);

  const std::string& out = tm.host.printerBytes;
  // A band is 5 margin blanks, 5 header bytes, 3 bytes for each of 641 columns and a line feed.
  // The 481 rows need 21 bands of 24, the last one starting at row 480.
  constexpr std::size_t kBand = 5 + 5 + 641 * 3 + 1;
  ASSERT_EQ(out.size(), kEscpSetUp.size() + 21 * kBand);
  EXPECT_EQ(out.substr(0, 5), kEscpSetUp);
  // The header gives the column count low byte first: 641 = 0x0281 is sent as 0x81, 0x02.
  const std::string bandStart = Bytes({0x20, 0x20, 0x20, 0x20, 0x20, 0x1B, 0x2A, 0x27, 0x81, 0x02});
  int dots = 0;
  for (int band = 0; band < 21; ++band) {
    const std::size_t at = kEscpSetUp.size() + band * kBand;
    ASSERT_EQ(out.substr(at, 10), bandStart) << "band " << band;
    ASSERT_EQ(out[at + kBand - 1], '\n') << "band " << band;
    for (int x = 0; x <= 640; ++x) {
      for (int dot = 0; dot < 24; ++dot) {
        // Each column is three bytes from top to bottom, with the topmost dot in bit 7.
        const auto byte = static_cast<std::uint8_t>(out[at + 10 + x * 3 + dot / 8]);
        const bool printed = (byte >> (7 - dot % 8)) & 1;
        const int y = band * 24 + dot;
        // Column 640 and rows from 480 on lie off the screen and must print as blanks.
        const bool lit = x < 640 && y < 480 && tm.Pixel(x, y) != 0;
        ASSERT_EQ(printed, lit) << "x " << x << " y " << y;
        dots += printed;
      }
    }
  }
  EXPECT_GT(dots, 640 * 480 / 3);          // the pattern really was printed
  EXPECT_TRUE(tm.host.printJobs.empty());  // the job is ended by the caller
}

// The density is checked before anything is sent, so a refused call leaves the printer without
// even the set-up bytes.
TEST_F(HardCopy, DensitiesOtherThanEscpOnesGiveOnlyTheUsageLine) {
  for (int mode : {0, 32, 34, 40, -1}) {
    TestMachine tm;
    hardcpts::VGAHardCopy('E', 0, 640, 0, 480, static_cast<std::int16_t>(mode), 5, 1);
    EXPECT_EQ(tm.host.stdErrText, "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn\r\n") << mode;
    EXPECT_TRUE(tm.host.printerBytes.empty()) << mode;
  }
  for (int mode : {33, 38, 39}) {
    TestMachine tm;
    // The smallest job is one column and one row, with no margin: the count is 1, 0 and three
    // blank dot bytes follow.
    hardcpts::VGAHardCopy('E', 0, 0, 0, 0, static_cast<std::int16_t>(mode), 0, 1);
    EXPECT_EQ(tm.host.printerBytes, kEscpSetUp + Bytes({0x1B, 0x2A, mode, 1, 0, 0, 0, 0, 0x0A}));
    EXPECT_TRUE(tm.host.stdErrText.empty());
  }
  // Only ESC/P has densities: the other sets print whatever mode says.
  TestMachine tm;
  hardcpts::VGAHardCopy('N', 0, 0, 0, 0, 40, 0, 1);
  EXPECT_FALSE(tm.host.printerBytes.empty());
  EXPECT_TRUE(tm.host.stdErrText.empty());
}

// One band over columns 10..12 with a dot at the top, the middle and the
// bottom of the band, in each command set and pixel scale.
TEST_F(HardCopy, CommandSetsBitOrderAndPixelScale) {
  struct Case {
    char type;
    std::int16_t scale;
    std::string expected;
  };
  const std::string nSetUp =
      Bytes({0x1B, 0x3E, 0x1A, 0x46, 0x1B, 0x54, 0x31, 0x36, 0x0D, 0x1A, 0x42});
  // 'P' and lower-case 'e' both get this set-up, so the type letter is case-sensitive. These sets
  // end a band with CR LF, where 'N' uses LF CR. Scale 3 is expected to print just as scale 2
  // does.
  const std::string otherSetUp = Bytes({0x1B, 0x3E, 0x1B, 0x54, 0x31, 0x38, 0x0D, 0x1B, 0x44});
  const Case cases[] = {
      {'E', 1,
       kEscpSetUp + Bytes({0x1B, 0x2A, 39, 3, 0,  // header
                           0x80, 0, 0, 0, 0x40, 0, 0, 0, 0x01, 0x0A})},
      {'E', 2, kEscpSetUp + Bytes({0x1B, 0x2A, 39,   6,    0,        //
                                   0xC0, 0,    0,    0xC0, 0, 0,     // row 0: dots 0, 1
                                   0,    0,    0x30, 0,    0, 0x30,  // row 9: dots 18, 19
                                   0,    0,    0x03, 0,    0, 0x03, 0x0A})},
      {'N', 1,
       nSetUp + Bytes({0x1B, 0x4A, '0', '0', '0', '3',  //
                       0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x80, 0x0A, 0x0D})},
      {'N', 2, nSetUp + Bytes({0x1B, 0x4A, '0',  '0',  '0', '6',   //
                               0x03, 0,    0,    0x03, 0,   0,     //
                               0,    0,    0x0C, 0,    0,   0x0C,  //
                               0,    0,    0xC0, 0,    0,   0xC0, 0x0A, 0x0D})},
      {'P', 1,
       otherSetUp + Bytes({0x1B, 0x4A, '0', '0', '0', '3',  //
                           0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x80, 0x0D, 0x0A})},
      {'e', 3, otherSetUp + Bytes({0x1B, 0x4A, '0',  '0',  '0', '6',   //
                                   0x03, 0,    0,    0x03, 0,   0,     //
                                   0,    0,    0x0C, 0,    0,   0x0C,  //
                                   0,    0,    0xC0, 0,    0,   0xC0, 0x0D, 0x0A})},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    platform::PlotPixel(10, 0, 7);
    platform::PlotPixel(11, 9, 2);
    platform::PlotPixel(12, 23, 14);
    platform::PlotPixel(12, 11, 4);
    // At scale 2 a band holds only 12 rows, so row 11 supplies the bottom dots and row 23 falls
    // outside. At scale 1 row 11 would add an unwanted dot in mid-band, so it is blacked out
    // again.
    if (c.scale == 1) platform::PlotPixel(12, 11, 0);
    platform::PlotPixel(9, 5, 7);  // outside the columns
    platform::PlotPixel(13, 5, 7);
    hardcpts::VGAHardCopy(c.type, 10, 12, 0, 0, 39, 0, c.scale);
    EXPECT_EQ(tm.host.printerBytes, c.expected) << c.type << " scale " << c.scale;
  }
}

TEST_F(HardCopy, PixelScaleTwoDoublesEveryPixel) {
  TestMachine tm;
  DrawPattern();
  hardcpts::VGAHardCopy('E', 0, 640, 0, 480, 39, 5, 2);

  const std::string& out = tm.host.printerBytes;
  // Doubling gives 2 * 641 = 1282 = 0x0502 columns, sent as 0x02, 0x05 in the header.
  constexpr std::size_t kBand = 5 + 5 + 1282 * 3 + 1;
  constexpr int kBands = 41;  // rows 0, 12, ..., 480
  ASSERT_EQ(out.size(), kEscpSetUp.size() + kBands * kBand);
  for (int band = 0; band < kBands; ++band) {
    const std::size_t at = kEscpSetUp.size() + band * kBand;
    ASSERT_EQ(out.substr(at + 5, 5), Bytes({0x1B, 0x2A, 0x27, 0x02, 0x05})) << band;
    for (int x = 0; x <= 640; ++x) {
      const std::size_t col = at + 10 + x * 6;
      ASSERT_EQ(out.substr(col, 3), out.substr(col + 3, 3)) << "x " << x;
      for (int dot = 0; dot < 24; ++dot) {
        const auto byte = static_cast<std::uint8_t>(out[col + dot / 8]);
        // Two dots share a pixel row, so a band advances 12 rows: dots 22 and 23 of band 1 both
        // show row 23.
        const int y = band * 12 + dot / 2;
        const bool lit = x < 640 && y < 480 && tm.Pixel(x, y) != 0;
        ASSERT_EQ(((byte >> (7 - dot % 8)) & 1) != 0, lit) << "x " << x << " y " << y;
      }
    }
  }
}

TEST_F(HardCopy, MarginOnlyForOneTo131Columns) {
  struct Case {
    std::uint16_t nn;
    std::size_t blanks;
  };
  for (const Case c :
       {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{131, 131}, Case{132, 0}, Case{65535, 0}}) {
    TestMachine tm;
    hardcpts::VGAHardCopy('E', 0, 0, 0, 0, 39, c.nn, 1);
    const std::string& out = tm.host.printerBytes;
    // The 9 bytes besides the margin are the 5-byte header, one column of 3 bytes and the line
    // feed.
    ASSERT_EQ(out.size(), kEscpSetUp.size() + c.blanks + 9) << c.nn;
    EXPECT_EQ(out.substr(5, c.blanks), std::string(c.blanks, ' ')) << c.nn;
    EXPECT_EQ(out.substr(5 + c.blanks, 2), "\x1B*") << c.nn;
  }
}

// Reversed limits are not swapped; they simply leave nothing to print. The last case guards the
// width calculation: in 16-bit arithmetic 0 - 65535 + 1 would wrap to 2 columns.
TEST_F(HardCopy, EmptyRectanglesPrintOnlyTheSetUp) {
  struct Case {
    std::uint16_t xL, xR, yH, yL;
  };
  for (const Case c :
       {Case{0, 640, 481, 480}, Case{5, 4, 0, 480}, Case{640, 0, 0, 480}, Case{65535, 0, 0, 0}}) {
    TestMachine tm;
    DrawPattern();
    hardcpts::VGAHardCopy('E', c.xL, c.xR, c.yH, c.yL, 39, 5, 1);
    EXPECT_EQ(tm.host.printerBytes, kEscpSetUp) << c.xL << " " << c.xR << " " << c.yH;
  }
}

// The 23rd band starts at row 65000 + 22 * 24 = 65528. The next start, 65552, does not fit in 16
// bits; a row counter of that width would wrap to 16 and the job would not end.
TEST_F(HardCopy, BandsNearTheTopOfTheRowRangeEndTheJob) {
  TestMachine tm;
  hardcpts::VGAHardCopy('E', 0, 0, 65000, 65535, 39, 0, 1);
  const std::size_t bands = (65535 - 65000) / 24 + 1;
  EXPECT_EQ(tm.host.printerBytes.size(), kEscpSetUp.size() + bands * 9);
}

// A header counts at most 65535 (ESC/P) or 9999 (four digits) columns; the
// columns past that lie far off the screen.
TEST_F(HardCopy, ColumnsBeyondWhatTheHeaderCountsAreLeftOut) {
  {
    TestMachine tm;
    // Columns 0 to 65535 are 65536, one more than two bytes can count, so the last one is dropped.
    hardcpts::VGAHardCopy('E', 0, 65535, 0, 0, 39, 0, 1);
    const std::string& out = tm.host.printerBytes;
    ASSERT_EQ(out.size(), kEscpSetUp.size() + 5 + 65535u * 3 + 1);
    EXPECT_EQ(out.substr(5, 5), Bytes({0x1B, 0x2A, 39, 0xFF, 0xFF}));
  }
  {
    TestMachine tm;
    // Only whole pixels are kept: at two columns each, 4999 pixels make 9998, and one more would
    // pass 9999. The size is 9 set-up bytes, 6 of header, 6 per pixel and 2 to end the line.
    hardcpts::VGAHardCopy('X', 100, 65535, 0, 0, 39, 0, 2);
    const std::string& out = tm.host.printerBytes;
    ASSERT_EQ(out.size(), 9 + 6 + 4999u * 6 + 2);
    EXPECT_EQ(out.substr(9, 6), "\x1BJ9998");
  }
}

// Keys arrive on the virtual clock: each empty check moves it 1 ms, and the
// job checks once per band, so <Wait n> lands a key at the n-th band.
TEST_F(HardCopy, TypedEStopsBetweenBands) {
  struct Case {
    const char* keys;
    std::size_t bands;
  };
  constexpr std::size_t kBand = 5 + 5 + 641 * 3 + 1;
  for (const Case c : {Case{"<Wait 0>E", 0}, Case{"<Wait 0>e", 0}, Case{"<Wait 5>E", 4},
                       Case{"<Wait 2>x<Wait 0>e", 2}, Case{"<Wait 3>x", 21},
                       Case{"<Wait 3><Enter><Wait 1><Esc>", 21}}) {
    TestMachine tm(c.keys);
    DrawPattern();
    hardcpts::VGAHardCopy('E', 0, 640, 0, 480, 39, 5, 1);
    EXPECT_EQ(tm.host.printerBytes.size(), kEscpSetUp.size() + c.bands * kBand) << c.keys;
    EXPECT_EQ(tm.host.UnreadKeys(), 0u) << c.keys;
    // Keys that do not stop the job are consumed as well, so they are not left for whoever reads
    // the keyboard next.
    EXPECT_TRUE(tm.machine.keys.empty()) << c.keys;
  }
}

// An extended key is one key: its scan code is not read as a character,
// even when it is the code of E.
TEST_F(HardCopy, ExtendedKeyIsDroppedWhole) {
  // 0x45 and 0x65 are the character codes of E and e. If the scan code were read as a character of
  // its own, the job would stop before its third band.
  for (std::uint8_t scan : {0x45, 0x65}) {
    TestMachine tm;
    tm.machine.PushKey({0, scan});
    hardcpts::VGAHardCopy('E', 0, 0, 0, 48, 39, 0, 1);
    // Rows 0 to 48 need bands at 0, 24 and 48, each 9 bytes long.
    EXPECT_EQ(tm.host.printerBytes.size(), kEscpSetUp.size() + 3 * 9);
    EXPECT_FALSE(tm.machine.scanPending);
  }
}

}  // namespace

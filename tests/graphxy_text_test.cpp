// Graphic text: opaque cells from the machine's fonts, the 3-row drop of
// single-byte cells in mixed text, double size, and the Kanji error path.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/services.h"
#include "test_graphxy.h"

namespace {

using graphxy_testing::kBackdrop;
using graphxy_testing::TextAt;
using testing_support::Sjis;

class TextTest : public graphxy_testing::GraphTest {
 protected:
  // Whether the 16 x 16 cell at (x, y) shows the pattern in colour 7 on 0.
  bool KanjiCellIs(int x, int y, const std::uint8_t pattern[32]) const {
    for (int r = 0; r < 16; ++r) {
      const int bits = pattern[2 * r] << 8 | pattern[2 * r + 1];
      for (int k = 0; k < 16; ++k) {
        if (Px(x + k, y + r) != ((bits >> (15 - k)) & 1 ? 7 : 0)) return false;
      }
    }
    return true;
  }
};

const std::uint8_t* Glyph(unsigned char c) { return platform::BiosFont8x16() + c * 16; }

TEST_F(TextTest, AnkTextIsOpaqueEightBySixteenCells) {
  graphxy::DrawAnkText(100, 50, "12", 7, 1, 1);
  EXPECT_EQ(Text(100, 50, 2), "12");
  for (int y = 50; y <= 65; ++y)
    for (int x = 100; x <= 115; ++x) EXPECT_TRUE(Px(x, y) == 7 || Px(x, y) == 0);
  EXPECT_TRUE(Clean(99, 50, 99, 65));
  EXPECT_TRUE(Clean(116, 50, 116, 65));
  EXPECT_TRUE(Clean(100, 49, 115, 49));
  EXPECT_TRUE(Clean(100, 66, 115, 66));
}

TEST_F(TextTest, AnkTextInOtherColoursAndSizes) {
  graphxy::DrawAnkText(100, 50, "A", 4, 2, 2);  // double width and height
  const std::uint8_t* g = Glyph('A');
  for (int r = 0; r < 16; ++r) {
    for (int k = 0; k < 8; ++k) {
      const int want = (g[r] >> (7 - k)) & 1 ? 4 : 0;
      for (int dy = 0; dy < 2; ++dy) {
        EXPECT_EQ(Px(100 + 2 * k, 50 + 2 * r + dy), want);
        EXPECT_EQ(Px(100 + 2 * k - 1, 50 + 2 * r + dy), want);
      }
    }
  }
  // The cell covers columns x - 1 to x + 14; the next one starts at x + 16.
  EXPECT_TRUE(Clean(98, 50, 98, 81));
  EXPECT_TRUE(Clean(115, 50, 115, 81));
  graphxy::DrawAnkText(200, 50, "AB", 7, 3, 0);  // double width only
  EXPECT_EQ(Px(200 + 16 + 2 * 2, 50 + 5), (Glyph('B')[5] >> 5) & 1 ? 7 : 0);
  EXPECT_TRUE(Clean(199, 66, 232, 66));
}

TEST_F(TextTest, EmptyTextsDrawNothing) {
  graphxy::DrawAnkText(100, 50, "", 7, 1, 1);
  graphxy::DrawKanjiText(100, 50, "", 7, 1, 1);
  graphxy::DrawKanjiText(100, 50, platform::ConstText(), 7, 1, 1);
  EXPECT_TRUE(Clean(0, 0, 639, 479));
}

TEST_F(TextTest, SingleByteCellsSitThreeRowsLowerInKanjiText) {
  graphxy::DrawKanjiText(100, 50, "t[ms]", 7, 1, 1);
  EXPECT_EQ(Text(100, 53, 5), "t[ms]");
  EXPECT_TRUE(Clean(100, 50, 139, 52));

  graphxy::DrawKanjiText(300, 50, "x", 7, 1, 2);  // six rows at double height
  EXPECT_TRUE(Clean(300, 50, 307, 55));
  EXPECT_EQ(Px(300, 56), 0);
}

TEST_F(TextTest, DoubleByteCharacterFollowedBySingleByte) {
  const std::string text = Sjis("漢") + "x";
  std::uint8_t pattern[32];
  ASSERT_TRUE(platform::BiosKanjiPattern(static_cast<std::uint8_t>(text[0]),
                                         static_cast<std::uint8_t>(text[1]), pattern));
  graphxy::DrawKanjiText(100, 50, text, 7, 1, 1);
  EXPECT_TRUE(KanjiCellIs(100, 50, pattern));
  EXPECT_EQ(Text(116, 53, 1), "x");
  EXPECT_TRUE(Clean(116, 50, 123, 52));
}

TEST_F(TextTest, DoubleByteCharacterAtDoubleSize) {
  const std::string text = Sjis("漢") + "x";
  std::uint8_t pattern[32];
  ASSERT_TRUE(platform::BiosKanjiPattern(static_cast<std::uint8_t>(text[0]),
                                         static_cast<std::uint8_t>(text[1]), pattern));
  graphxy::DrawKanjiText(100, 50, text, 6, 2, 2);
  for (int r = 0; r < 16; ++r) {
    const int bits = pattern[2 * r] << 8 | pattern[2 * r + 1];
    for (int k = 0; k < 16; ++k) {
      const int want = (bits >> (15 - k)) & 1 ? 6 : 0;
      EXPECT_EQ(Px(100 + 2 * k, 50 + 2 * r), want);
      EXPECT_EQ(Px(100 + 2 * k - 1, 50 + 2 * r + 1), want);
    }
  }
  // "x" follows 32 columns on and 6 rows down, at double size.
  const std::uint8_t* g = Glyph('x');
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(Px(132 + 2 * k, 56 + 2 * r), (g[r] >> (7 - k)) & 1 ? 6 : 0);
}

TEST_F(TextTest, PixelsOffTheScreenAreDropped) {
  graphxy::DrawAnkText(-4, -3, "AB", 7, 1, 1);
  const std::uint8_t* a = Glyph('A');
  for (int r = 3; r < 16; ++r)
    for (int k = 4; k < 8; ++k) EXPECT_EQ(Px(k - 4, r - 3), (a[r] >> (7 - k)) & 1 ? 7 : 0);
  EXPECT_TRUE(Clean(12, 0, 639, 479));
  EXPECT_TRUE(Clean(0, 13, 11, 479));
}

TEST_F(TextTest, LeadByteInTheArraysLastPositionIsNotRead) {
  const char text[3] = {'a', 'b', static_cast<char>(0x88)};
  graphxy::DrawKanjiText(100, 50, text, 7, 1, 1);
  EXPECT_EQ(Text(100, 53, 2), "ab");
  EXPECT_TRUE(Clean(116, 50, 140, 70));
}

// A rejected code shows the message, waits for E or e (other keys are
// ignored), draws a blank cell and goes on with the rest of the text.
TEST(KanjiErrorTest, RejectedCodeAsksForEAndDrawsABlankCell) {
  testing_support::TestMachine tm("xyE");
  graphxy::Init();
  tm.machine.frame.fill(graphxy_testing::kBackdrop);
  const char text[] = {static_cast<char>(0xF0), 0x40, 'z', '\0'};
  graphxy::DrawKanjiText(100, 200, text, 7, 1, 1);
  EXPECT_NE(tm.Row(0).find(" error Kanji code "), std::string::npos);
  EXPECT_EQ(tm.host.UnreadKeys(), 0u);
  for (int y = 200; y < 216; ++y)
    for (int x = 100; x < 116; ++x) EXPECT_EQ(tm.Pixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(TextAt(tm, 116, 203, 1), "z");
}

TEST(KanjiErrorTest, LowerCaseEAlsoAcknowledges) {
  testing_support::TestMachine tm("qe");
  graphxy::Init();
  const char text[] = {static_cast<char>(0xF0), 0x40, '\0'};
  graphxy::DrawKanjiText(100, 200, text, 7, 1, 1);
  EXPECT_EQ(tm.host.UnreadKeys(), 0u);
}

// Half-width katakana bytes start a double-byte code: the byte after one is
// its second byte, not a character of its own.
TEST(KanjiErrorTest, HalfWidthKatakanaIsTakenAsALeadByte) {
  testing_support::TestMachine tm("E");
  graphxy::Init();
  tm.machine.frame.fill(graphxy_testing::kBackdrop);
  const char text[] = {static_cast<char>(0xB1), 'x', 'y', '\0'};
  graphxy::DrawKanjiText(100, 200, text, 7, 1, 1);
  EXPECT_NE(tm.Row(0).find(" error Kanji code "), std::string::npos);
  EXPECT_EQ(tm.host.UnreadKeys(), 0u);
  EXPECT_EQ(TextAt(tm, 116, 203, 1), "y");  // "x" went into the code
}

}  // namespace

// Shared by the graph package's tests: a fresh machine whose screen starts
// filled with a backdrop colour (so that opaque text cells and untouched
// pixels differ), and a reader for single-byte text on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "platform/services.h"
#include "test_machine.h"

namespace graphxy_testing {

constexpr int kBackdrop = 1;
// A kind with no mapping: that direction gets no axis.
constexpr graphxy::AxisKind kNoAxis{2};

// A single-byte text expected with its first cell at (x, y).
struct Label {
  int x, y;
  const char* text;
};

inline bool CellIs(const testing_support::TestMachine& tm, int x, int y, unsigned char c) {
  const std::uint8_t* glyph = platform::BiosFont8x16() + c * 16;
  for (int r = 0; r < 16; ++r) {
    for (int k = 0; k < 8; ++k) {
      const int want = (glyph[r] >> (7 - k)) & 1 ? 7 : 0;
      if (tm.Pixel(x + k, y + r) != want) return false;
    }
  }
  return true;
}

// The n single-byte cells from (x, y) as text: '?' for a cell that shows
// no glyph in colour 7 on colour 0.
inline std::string TextAt(const testing_support::TestMachine& tm, int x, int y, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    char found = '?';
    for (int c = 0x20; c < 0x7F; ++c) {
      if (CellIs(tm, x + 8 * i, y, static_cast<unsigned char>(c))) {
        found = static_cast<char>(c);
        break;
      }
    }
    out += found;
  }
  return out;
}

// Whether every pixel of the rectangle still shows the backdrop.
inline bool Untouched(const testing_support::TestMachine& tm, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (tm.Pixel(x, y) != kBackdrop) return false;
    }
  }
  return true;
}

class GraphTest : public testing::Test {
 protected:
  void SetUp() override {
    graphxy::Init();
    mygrapha::Init();
    tm.machine.frame.fill(kBackdrop);
  }
  graphxy::GraphWindow& W() { return graphxy::state.window; }
  int Px(int x, int y) const { return tm.Pixel(x, y); }
  std::string Text(int x, int y, int n) const { return TextAt(tm, x, y, n); }
  bool Clean(int x0, int y0, int x1, int y1) const { return Untouched(tm, x0, y0, x1, y1); }
  void ExpectLabels(std::initializer_list<Label> labels) const {
    for (const Label& l : labels) {
      const int n = static_cast<int>(std::string(l.text).size());
      EXPECT_EQ(Text(l.x, l.y, n), l.text) << "at " << l.x << "," << l.y;
    }
  }
  // Rows from..15 of the cells at (x, y) show the text (the rows above lie
  // under a later text).
  void ExpectLowerRows(int x, int y, const char* text, int from) const {
    for (int i = 0; text[i] != '\0'; ++i) {
      const std::uint8_t* g = platform::BiosFont8x16() + static_cast<unsigned char>(text[i]) * 16;
      for (int r = from; r < 16; ++r)
        for (int k = 0; k < 8; ++k)
          EXPECT_EQ(Px(x + 8 * i + k, y + r), (g[r] >> (7 - k)) & 1 ? 7 : 0) << text << " " << r;
    }
  }

  testing_support::TestMachine tm;
};

}  // namespace graphxy_testing

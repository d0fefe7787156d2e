// The picture's place in windows of many sizes: 4:3, centred, a whole scale
// where one fits, and otherwise every emulated pixel within one screen pixel
// of the others' size.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/picture_layout.h"

namespace {

// How many picture pixels show each framebuffer column (or row).
std::vector<int> Sizes(const std::vector<int>& map, int count) {
  std::vector<int> sizes(static_cast<std::size_t>(count), 0);
  for (int source : map) ++sizes[static_cast<std::size_t>(source)];
  return sizes;
}

TEST(PictureLayout, FourToThreeCentredWithoutBlur) {
  struct Case {
    int w, h;
    int width, height, wholeScale;
  };
  const Case cases[] = {
      {640, 480, 640, 480, 1},
      {1280, 960, 1280, 960, 2},
      {1366, 768, 1024, 768, 0},
      {1000, 700, 932, 699, 0},
      {1920, 1080, 1280, 960, 2},
      {2000, 1500, 1920, 1440, 3},
      {500, 400, 500, 375, 0},
      {639, 480, 636, 477, 0},
      {320, 240, 320, 240, 0},
      {100, 1000, 100, 75, 0},
      {3, 2, 0, 0, 0},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const frontend::PictureLayout p = frontend::LayOutPicture(c.w, c.h);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.wholeScale, c.wholeScale);
    EXPECT_EQ(p.width * 3, p.height * 4);
    EXPECT_EQ(p.x, (c.w - p.width) / 2);
    EXPECT_EQ(p.y, (c.h - p.height) / 2);
    if (p.width == 0) continue;
    ASSERT_EQ(p.column.size(), static_cast<std::size_t>(p.width));
    ASSERT_EQ(p.row.size(), static_cast<std::size_t>(p.height));
    EXPECT_TRUE(std::is_sorted(p.column.begin(), p.column.end()));
    EXPECT_TRUE(std::is_sorted(p.row.begin(), p.row.end()));
    for (const auto& sizes : {Sizes(p.column, 640), Sizes(p.row, 480)}) {
      const auto [low, high] = std::minmax_element(sizes.begin(), sizes.end());
      EXPECT_LE(*high - *low, 1);
      if (p.wholeScale > 0) {
        EXPECT_EQ(*low, p.wholeScale);
        EXPECT_EQ(*high, p.wholeScale);
      }
    }
    // The first picture row that shows framebuffer row r or one below it
    // (a picture smaller than the screen leaves rows out), and the end.
    for (int r = 0; r <= 480; ++r) {
      const int y = p.FirstRowOf(r);
      ASSERT_LE(y, p.height) << r;
      if (r == 480) {
        EXPECT_EQ(y, p.height);
      }
      if (y < p.height) {
        EXPECT_GE(p.row[y], r) << r;
      }
      if (y > 0) {
        EXPECT_LT(p.row[y - 1], r) << r;
      }
    }
  }
}

// A window point back to the framebuffer pixel shown there (a click's):
// the picture's corners, and nothing on the black around it.
TEST(PictureLayout, WindowPointsToFramebufferPixels) {
  struct Case {
    int w, h, x, y;
    bool on;
    int frameX, frameY;
  };
  const Case cases[] = {
      {1280, 960, 0, 0, true, 0, 0},      {1280, 960, 1279, 959, true, 639, 479},
      {1280, 960, 17, 33, true, 8, 16},   {1000, 700, 33, 10, false, 0, 0},
      {1000, 700, 34, 0, true, 0, 0},     {1000, 700, 965, 698, true, 639, 479},
      {1000, 700, 966, 100, false, 0, 0}, {1000, 700, 34 + 466, 349, true, 320, 239},
      {1920, 1080, 320, 60, true, 0, 0},  {1920, 1080, 319, 60, false, 0, 0},
      {1920, 1080, 320, 59, false, 0, 0}, {3, 2, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.x) +
                 "," + std::to_string(c.y));
    const frontend::PictureLayout p = frontend::LayOutPicture(c.w, c.h);
    int fx = -1, fy = -1;
    EXPECT_EQ(p.FramePixelAt(c.x, c.y, fx, fy), c.on);
    if (!c.on) continue;
    EXPECT_EQ(fx, c.frameX);
    EXPECT_EQ(fy, c.frameY);
  }
}

}  // namespace

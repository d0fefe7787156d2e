// PDF pages of dots: the paper's size, the dots at their own size and
// centred, or shrunk to fit and centred, seen as poppler's pdftoppm renders
// the page (skipped where it is not installed); no transparency group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdfpage/pdfpage.h"
#include "test_files.h"

namespace {

using pdfpage::Paper;

// A page rendered at dpi as a bitmap (1 black): width, height, rows.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::vector<int>> rows;
};

Bitmap Rendered(const testing_support::ScratchDir& scratch, const std::string& pdf, int dpi) {
  testing_support::WriteFile(scratch.Dir() / "page.pdf", pdf);
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -mono -singlefile '" +
                              scratch.Path("page.pdf") + "' '" + scratch.Path("page") + "'";
  Bitmap b;
  if (std::system(command.c_str()) != 0) return b;
  const std::string pbm = testing_support::ReadFile(scratch.Dir() / "page.pbm");
  // "P4\nW H\n" and the packed rows.
  std::size_t at = 3;
  b.width = std::stoi(pbm.substr(at), &at);
  at += 3;
  std::size_t used = 0;
  b.height = std::stoi(pbm.substr(at), &used);
  at += used + 1;
  const std::size_t stride = (b.width + 7) / 8;
  for (int y = 0; y < b.height; ++y) {
    std::vector<int> row(b.width);
    for (int x = 0; x < b.width; ++x) {
      row[x] = (static_cast<unsigned char>(pbm[at + y * stride + x / 8]) >> (7 - x % 8)) & 1;
    }
    b.rows.push_back(row);
  }
  return b;
}

// The smallest rectangle holding every black pixel.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box Inked(const Bitmap& b) {
  Box box;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (!b.rows[y][x]) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

// A frame of black dots round a white field.
std::vector<std::uint8_t> Frame(int width, int height) {
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x < 4 || y < 4 || x >= width - 4 || y >= height - 4) dots[y * width + x] = 1;
    }
  }
  return dots;
}

TEST(PdfPage, DotsAtTheirSizeCentredOrShrunkToFit) {
  if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "no pdftoppm";
  struct Case {
    const char* what;
    int width, height, dpi;
    Paper paper;
    // The page at 36 dpi, and the inked box's expected size in its pixels
    // (to two: edges fall between pixels).
    int pageWidth, pageHeight, boxWidth, boxHeight;
  };
  const Case cases[] = {
      // 2 x 1 inch: as it is, on either paper.
      {"small on A4", 360, 180, 180, Paper::a4, 298, 421, 72, 36},
      {"small on letter", 360, 180, 180, Paper::letter, 306, 396, 72, 36},
      // 10 x 20 inch: as high as the paper, half as wide.
      {"tall on A4", 1800, 3600, 180, Paper::a4, 298, 421, 210, 421},
      // 20 x 5 inch at 90 dpi: as wide as the letter paper.
      {"wide on letter", 1800, 450, 90, Paper::letter, 306, 396, 306, 77},
  };
  for (const Case& c : cases) {
    testing_support::ScratchDir scratch;
    std::string pdf, error;
    ASSERT_TRUE(pdfpage::EncodePdfPage(c.width, c.height, c.dpi, c.dpi, Frame(c.width, c.height),
                                       c.paper, "t", pdf, error))
        << c.what << ": " << error;
    // No transparency group, which spoolers would flatten into a raster.
    EXPECT_EQ(pdf.find("/Transparency"), std::string::npos) << c.what;
    const Bitmap page = Rendered(scratch, pdf, 36);
    ASSERT_EQ(page.width, c.pageWidth) << c.what;
    ASSERT_EQ(page.height, c.pageHeight) << c.what;
    const Box box = Inked(page);
    EXPECT_NEAR(box.right - box.left + 1, c.boxWidth, 2) << c.what;
    EXPECT_NEAR(box.bottom - box.top + 1, c.boxHeight, 2) << c.what;
    // Centred.
    EXPECT_NEAR(box.left, page.width - 1 - box.right, 1) << c.what;
    EXPECT_NEAR(box.top, page.height - 1 - box.bottom, 1) << c.what;
  }
}

TEST(PdfPage, NoDotsMakeNoPage) {
  std::string pdf, error;
  EXPECT_FALSE(pdfpage::EncodePdfPage(0, 10, 180, 180, {}, Paper::a4, "t", pdf, error));
  EXPECT_EQ(error, "no page to print");
  EXPECT_TRUE(pdf.empty());
}

TEST(PdfPage, PaperNames) {
  EXPECT_EQ(pdfpage::ParsePaper("A4"), Paper::a4);
  EXPECT_EQ(pdfpage::ParsePaper("letter"), Paper::letter);
  EXPECT_EQ(pdfpage::ParsePaper("Letter"), Paper::letter);
  EXPECT_EQ(pdfpage::ParsePaper("A5"), std::nullopt);
  EXPECT_STREQ(pdfpage::PaperName(Paper::letter), "Letter");
}

}  // namespace

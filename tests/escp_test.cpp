// The printout renderer and escp2png: bands, paper movement, densities, bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "drawing/hardcpts.h"
#include "escp/escp.h"
#include "platform/raster.h"
#include "test_files.h"
#include "test_machine.h"

namespace {

using ::testing::HasSubstr;

// Narrowing each value to char lets 0x80 to 0xFF be written plainly. Pushing bytes one by one also
// keeps zeros, at which a string built from a C literal would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Puts ESC * m and a column count before the data. A column is 24 dots, three bytes, so six bytes
// give a count of 2, sent low byte first as 2, 0. The count always matches data whose size is a
// multiple of three, so cases that need a wrong count or a cut header spell out their bytes by
// hand.
std::string Image(int m, const std::string& data) {
  const int columns = static_cast<int>(data.size() / 3);
  return Bytes({0x1B, '*', m, columns % 256, columns / 256}) + data;
}

// The dots of a page as text rows, '#' black, '.' white.
std::string Picture(const escp::Page& page) {
  std::string s;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) s += page.Black(x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

// One string for all problems lets a single substring check search the whole list, and it is empty
// when there are none.
std::string Joined(const std::vector<std::string>& problems) {
  std::string s;
  for (const auto& p : problems) s += p + "\n";
  return s;
}

TEST(EscpRender, DecodesBandsBlanksAndLineSpacing) {
  // Two bands 24/180 inch apart; the second starts after two blanks.
  const std::string stream = Bytes({0x1B, '@', 0x1B, '3', 24}) +
                             Image(39, Bytes({0x80, 0x00, 0x01, 0x00, 0xFF, 0x00})) + "\n" + "  " +
                             Image(39, Bytes({0x40, 0x00, 0x80})) + "\n";
  const escp::Rendering r = escp::Render(stream);
  EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
  const escp::Page& p = r.page;
  EXPECT_EQ(p.dpiX, 180);
  EXPECT_EQ(p.dpiY, 180);
  // A blank is 1/10 inch, 18 dots at 180 dpi, so two blanks put the second band's only column at x
  // = 36.
  EXPECT_EQ(p.width, 36 + 1);
  // Two bands of 24 rows. The line feed after the second adds no height.
  EXPECT_EQ(p.height, 48);
  int black = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) black += p.Black(x, y);
  }
  // By column: 0x80 and 0x01 give two dots, 0xFF gives eight, 0x40 and 0x80 give two.
  EXPECT_EQ(black, 2 + 8 + 2);
  EXPECT_TRUE(p.Black(0, 0));   // bit 7 of the first byte is the top dot
  EXPECT_TRUE(p.Black(0, 23));  // bit 0 of the third the lowest
  // The 0xFF is the middle byte of its column, which covers rows 8 to 15.
  for (int y = 8; y < 16; ++y) EXPECT_TRUE(p.Black(1, y)) << y;
  // In the second band 0x40 is bit 6 of the first byte, row 1, and 0x80 is bit 7 of the third
  // byte, row 16.
  EXPECT_TRUE(p.Black(36, 24 + 1));
  EXPECT_TRUE(p.Black(36, 24 + 16));
}

TEST(EscpRender, PaperMovement) {
  struct Case {
    const char* what;
    std::string stream;
    int dotX, dotY;
  };
  // A probe with only its top dot set: where that dot lands is where the head stood when it was
  // printed.
  const std::string dot = Image(39, Bytes({0x80, 0, 0}));
  // Distances are in dots at 180 dpi: 1/6 inch is 30, two feeds of 7 make 14, and a form feed goes
  // to 11 * 180 = 1980 whatever line feed came before it. In the skipped bytes the line feed is
  // the argument of ESC J and the two blanks are those of ESC $, so none of them may move the
  // head. The same holds for the two line feeds that ESC ( announces as its data. The literal is
  // split before the E because E would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"default spacing 1/6 inch", "\n" + dot, 0, 30},
      {"ESC @ restores 1/6 inch", Bytes({0x1B, '3', 5, 0x1B, '@'}) + "\n" + dot, 0, 30},
      {"ESC 3 n", Bytes({0x1B, '3', 7}) + "\n\n" + dot, 0, 14},
      {"LF returns the head", "   \n" + dot, 0, 30},
      {"CR returns the head", Bytes({0x1B, '3', 0}) + "   \r" + dot, 0, 0},
      {"FF: the next 11-inch page", "\n\f" + dot, 0, 1980},
      {"image columns move the head", Image(39, Bytes({0, 0, 0, 0, 0, 0})) + dot, 2, 0},
      {"other bytes are skipped",
       "AB\x01\x1B"
       "E\x1BJ\n\x1B$  " +
           dot,
       0, 0},
      {"ESC ( with its data", Bytes({0x1B, '(', 'U', 2, 0, '\n', '\n'}) + dot, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string stream = Bytes({0x1B, '@'}) + c.stream;
    const escp::Rendering r = escp::Render(stream);
    EXPECT_TRUE(r.problems.empty()) << c.what << "\n" << Joined(r.problems);
    EXPECT_TRUE(r.page.Black(c.dotX, c.dotY)) << c.what << "\n" << Picture(r.page);
    // The probe's band is the lowest thing on the page, so paper movement that went too far or was
    // counted twice shows here as well.
    EXPECT_EQ(r.page.height, c.dotY + 24) << c.what;
  }
}

TEST(EscpRender, DensitiesSetTheHorizontalResolution) {
  struct Case {
    int m;
    int dpi;
    int blankDots;
  };
  // The stream starts with one blank, 1/10 inch, so its width in dots is a tenth of the
  // resolution.
  for (const Case c : {Case{33, 120, 12}, Case{38, 90, 9}, Case{39, 180, 18}}) {
    const std::string stream =
        Bytes({0x1B, '@', 0x1B, '3', 24, ' '}) + Image(c.m, Bytes({0, 0, 0, 0xFF, 0xFF, 0xFF}));
    const escp::Rendering r = escp::Render(stream);
    EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
    EXPECT_EQ(r.page.dpiX, c.dpi) << c.m;
    // The first image column has no dots but still takes its place: the page is two columns wider
    // than the blank, and the black one is the second.
    EXPECT_EQ(r.page.width, c.blankDots + 2) << c.m;
    EXPECT_FALSE(r.page.Black(c.blankDots, 0)) << c.m;
    for (int y = 0; y < 24; ++y) EXPECT_TRUE(r.page.Black(c.blankDots + 1, y)) << c.m;
  }
}

// Mixed densities share a 360-dpi grid: a column covers 2 (180 dpi), 3
// (120 dpi) or 4 (90 dpi) page dots, and a blank 36.
TEST(EscpRender, MixedDensitiesOnA360DpiGrid) {
  const std::string stream =
      Bytes({0x1B, '@', 0x1B, '3', 24, ' '}) + Image(39, Bytes({0x80, 0, 0, 0x80, 0, 0})) + "\n" +
      Image(33, Bytes({0, 0, 0, 0x80, 0, 0})) + "\n" + Image(38, Bytes({0x80, 0, 0}));
  const escp::Rendering r = escp::Render(stream);
  EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
  EXPECT_EQ(r.page.dpiX, 360);
  // The widest line is the first: a blank of 36 dots and two 180 dpi columns of 2 dots each.
  EXPECT_EQ(r.page.width, 40);
  std::string rows;
  // The bands are 24 rows apart and use only their top dots, so these three rows hold everything
  // printed.
  for (int y : {0, 24, 48}) {
    for (int x = 0; x < r.page.width; ++x) rows += r.page.Black(x, y) ? '#' : '.';
    rows += '\n';
  }
  EXPECT_EQ(rows, std::string(36, '.') + "####\n" +             //
                      "...###" + std::string(34, '.') + "\n" +  //
                      "####" + std::string(36, '.') + "\n");
}

TEST(EscpRender, OverprintedColumnsAddTheirDots) {
  // The head goes back with CR and prints over the same columns; then a
  // band of a density that only a later part of the stream sets the page to.
  const std::string stream = Bytes({0x1B, '@', 0x1B, '3', 24}) +
                             Image(39, Bytes({0x80, 0x00, 0x00, 0x00, 0x00, 0x01})) + "\r" +
                             Image(39, Bytes({0x00, 0x00, 0x01, 0x80, 0x00, 0x00})) + "\n" +
                             Image(33, Bytes({0x80, 0x00, 0x00}));
  const escp::Rendering r = escp::Render(stream);
  EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
  const escp::Page& p = r.page;
  EXPECT_EQ(p.dpiX, 360);  // mixed densities
  EXPECT_EQ(p.width, 4);   // two 180 dpi columns, two dots each
  EXPECT_EQ(p.height, 48);
  // Each column got its top dot from one pass and its bottom dot from the
  // other.
  EXPECT_EQ(Picture(p).substr(0, 5 * 2), "####\n....\n");
  for (int x = 0; x < 4; ++x) {
    EXPECT_TRUE(p.Black(x, 23)) << x;
    EXPECT_EQ(p.Black(x, 24), x < 3) << x;  // 120 dpi: three dots
  }
}

TEST(EscpRender, BadInputIsReportedAndTheRestStillRendered) {
  struct Case {
    const char* what;
    std::string stream;
    const char* message;
    int blackDots;  // what could be rendered
  };
  // These five bytes fix the offsets in the messages: what follows directly starts at byte 5, and
  // what follows a one-column image (5 + 3 bytes) at byte 13.
  const std::string set = Bytes({0x1B, '@', 0x1B, '3', 24});
  // The count of black dots shows how far rendering goes on. In the first case two whole columns
  // give 8 + 8 dots, and the lone byte of the third still adds its one. Density 40 is reported but
  // its data is stepped over, so the next image appears. After the unknown density 50 nothing more
  // is drawn, and only the dot before it counts. The too wide image announces 65535 columns and
  // keeps 8192 of them.
  const Case cases[] = {
      {"image data cut short", set + Bytes({0x1B, '*', 39, 10, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0x80}),
       "truncated bit image at byte 5: 2 of 10 columns present", 8 + 8 + 1},
      {"image header cut short", set + Image(39, Bytes({1, 0, 0})) + Bytes({0x1B, '*', 39, 1}),
       "truncated ESC * header at byte 13", 1},
      {"escape at the end", set + Image(39, Bytes({1, 0, 0})) + "\x1B",
       "truncated escape sequence at byte 13", 1},
      {"ESC 3 without its value", Bytes({0x1B, '@', 0x1B, '3'}), "truncated ESC 3 at byte 2", 0},
      {"other density",
       set + Bytes({0x1B, '*', 40, 1, 0, 0xFF, 0xFF, 0xFF}) + Image(39, Bytes({0x80, 0, 0})),
       "bit-image density 40 at byte 5 is not rendered", 1},
      {"unknown density",
       set + Image(39, Bytes({0x80, 0, 0})) + Bytes({0x1B, '*', 50, 1, 0, 0xFF, 0xFF, 0xFF}) +
           Image(39, Bytes({0x80, 0, 0})),
       "unknown bit-image density 50 at byte 13; the rest is not rendered", 1},
      {"not ESC/P",
       Bytes({0x1B, 0x3E, 0x1B, 0x54, '1', '8', 0x0D, 0x1B, 0x44, 0x1B, 0x4A}) + "0003",
       "not an ESC/P printout", 0},
      {"empty", "", "the printout is empty", 0},
      {"too wide", set + Bytes({0x1B, '*', 39, 0xFF, 0xFF}) + std::string(65535 * 3, '\xFF'),
       "the page is larger than 8192 x 8192 dots and is cut there", 8192 * 24},
  };
  for (const Case& c : cases) {
    const escp::Rendering r = escp::Render(c.stream);
    EXPECT_THAT(Joined(r.problems), HasSubstr(c.message)) << c.what;
    int black = 0;
    for (int y = 0; y < r.page.height; ++y) {
      for (int x = 0; x < r.page.width; ++x) black += r.page.Black(x, y);
    }
    EXPECT_EQ(black, c.blackDots) << c.what;
    EXPECT_LE(r.page.width, escp::kMaxDots);
    // The dot buffer must match the reported size for cut and empty pages too, since Black is
    // asked for every dot within it.
    EXPECT_EQ(r.page.dots.size(), static_cast<std::size_t>(r.page.width) * r.page.height);
  }
}

// The hard copy of a screen shows exactly the screen's non-black pixels,
// shifted right by the margin of five blanks.
TEST(EscpRender, HardCopyRoundTrip) {
  testing_support::TestMachine tm;
  hardcpts::Init();
  std::uint32_t seed = 777;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      // A fixed seed and unsigned arithmetic that wraps give the same picture on every run.
      seed = seed * 1664525u + 1013904223u;
      // The top four bits are below 6 for 6 of 16 values, so about three pixels in eight are lit.
      // The colour is 1 to 15 and never 0, which the comparison below takes as black.
      if ((seed >> 28) < 6) platform::PlotPixel(x, y, static_cast<int>(seed >> 24) % 15 + 1);
    }
  }
  // Two opposite corners are lit for certain, so a copy that loses an edge row or column fails.
  platform::PlotPixel(639, 479, 7);
  platform::PlotPixel(0, 0, 8);
  hardcpts::VGAHardCopy('E', 0, 640, 0, 480, 39, 5, 1);

  const escp::Rendering r = escp::Render(tm.host.printerBytes);
  EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
  const escp::Page& p = r.page;
  EXPECT_EQ(p.dpiX, 180);
  // The copy takes in both ends of its ranges: columns 0 to 640 are 641, after a margin of 5 * 18
  // = 90 dots. Rows 0 to 480 are 481, one more than 20 bands hold, hence 21.
  EXPECT_EQ(p.width, 90 + 641);
  EXPECT_EQ(p.height, 21 * 24);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int sx = x - 90;
      // Column 640 and the rows from 480 on lie off the screen and must be white. The bounds come
      // first so that Pixel is asked only for screen positions.
      const bool lit = sx >= 0 && sx < 640 && y < 480 && tm.Pixel(sx, y) != 0;
      ASSERT_EQ(p.Black(x, y), lit) << "page " << x << "," << y;
    }
  }
}

// ---- escp2png ----

class Escp2Png : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }

  void Write(const std::string& name, const std::string& bytes) const {
    testing_support::WriteFile(Path(name), bytes);
  }

  // Two scratch files as quoted arguments. Built by appending: GCC 12 warns
  // falsely (-Wrestrict) on "'" + a temporary string under optimisation.
  std::string Quoted(const std::string& in, const std::string& out) const {
    std::string args = "'";
    args.append(Path(in)).append("' '").append(Path(out)).append("'");
    return args;
  }

  // Runs escp2png with the arguments (already quoted); its exit status, and
  // its standard error in err.
  int Run(const std::string& args) {
    const testing_support::RunResult r =
        testing_support::RunBinary(ESCP2PNG_BINARY, scratch_, args);
    err = r.err;
    return r.status;
  }

  // Width and height from a PNG file's header; 0 x 0 when it is none.
  std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& name) const {
    // A PNG starts with an 8-byte signature and a 4-byte chunk length. IHDR then stands at 12, the
    // width at 16 and the height at 20, both big-endian. A missing or shorter file fails the read
    // and gives 0 x 0.
    std::ifstream in(Path(name), std::ios::binary);
    std::string bytes(24, '\0');
    in.read(bytes.data(), 24);
    if (!in || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
      return {0, 0};
    }
    auto be = [&](int at) {
      std::uint32_t v = 0;
      // Without the cast to unsigned, a byte from 0x80 up could be sign-extended and overwrite the
      // higher bytes.
      for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
      return v;
    };
    return {be(16), be(20)};
  }

  // Must stay declared before dir_, which is initialised from it.
  testing_support::ScratchDir scratch_;
  const std::string dir_ = scratch_.Dir().string();
  // Holds the standard error of the latest Run only; each call replaces it.
  std::string err;
};

TEST_F(Escp2Png, WrongArgumentsAreAUsageError) {
  // None, one and three arguments: status 2 sets wrong usage apart from the 1 of a failed
  // conversion.
  for (const char* args : {"", "one", "a b c"}) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_THAT(err, HasSubstr("usage: escp2png IN.prn OUT.png")) << args;
  }
}

TEST_F(Escp2Png, UnreadableInputIsNamed) {
  // The directory is a case of its own: on Linux it can be opened for reading, and only the read
  // fails.
  for (const std::string& in : {Path("absent.prn"), dir_}) {
    EXPECT_EQ(Run("'" + in + "' '" + Path("out.png") + "'"), 1) << in;
    EXPECT_THAT(err, HasSubstr("cannot read " + in)) << in;
    EXPECT_FALSE(std::filesystem::exists(Path("out.png"))) << in;
  }
}

TEST_F(Escp2Png, RendersAPrintout) {
  Write("job.prn",
        Bytes({0x1B, '@', 0x1B, '3', 24, ' '}) + Image(39, Bytes({0x80, 0, 0, 1, 0, 0})));
  EXPECT_EQ(Run(Quoted("job.prn", "job.png")), 0) << err;
  EXPECT_EQ(err, "");
  // One blank of 18 dots and two columns, one band high.
  EXPECT_EQ(PngSize("job.png"), std::make_pair(20u, 24u));
}

TEST_F(Escp2Png, TruncatedInputFailsButTheImageIsWritten) {
  // The header announces 100 columns but only four bytes follow: one whole column and the first
  // byte of a second. Both are kept, so the image is 2 wide although the exit status is 1.
  Write("cut.prn", Bytes({0x1B, '@', 0x1B, '*', 39, 100, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Run(Quoted("cut.prn", "cut.png")), 1);
  EXPECT_THAT(err, HasSubstr("truncated bit image"));
  EXPECT_THAT(err, HasSubstr("cut.prn"));
  EXPECT_EQ(PngSize("cut.png"), std::make_pair(2u, 24u));
}

}  // namespace

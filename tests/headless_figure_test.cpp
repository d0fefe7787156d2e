// The figures from the real program run headless: the SVG's lines, labels
// and curves lie where the screenshot of the same run has them, the PDF
// shows the same picture as the SVG, the screenshot enlarges by whole
// pixels and takes the paper look, and the options' errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/curvestyle.h"
#include "platform/services.h"
#include "pngfile/pngfile.h"
#include "test_files.h"
#include "test_machine.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::RunResult;
using testing_support::ScratchDir;

constexpr char kClock[] = "--clock 2026-12-20T12:00:00";

// Under the leak checker, what the system's libraries keep until the
// process ends (fontconfig, which cairo asks for the PDF's fonts) is not
// the program's leak.
const std::string kLauncher =
    std::string("env LSAN_OPTIONS=suppressions=") + TARVEL_SOURCE_DIR + "/tests/window/lsan.supp";

RunResult Tarvel(const ScratchDir& scratch, const std::string& args,
                 const std::string& locale = "") {
  return RunBinary(TARVEL_BINARY, scratch, std::string("--headless ") + kClock + " " + args, "",
                   kLauncher + (locale.empty() ? "" : " " + locale));
}

struct Screen {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<platform::Rgb> palette;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

Screen ReadScreen(const std::string& path) {
  Screen s;
  std::string error;
  EXPECT_TRUE(pngfile::ReadPalettePng(path, s.width, s.height, s.pixels, error, &s.palette))
      << error;
  return s;
}

struct Path {
  std::string role;
  double width = 0;
  std::vector<std::pair<double, double>> points;
};
struct Label {
  double x, y;
  std::string text;
};
struct Svg {
  std::vector<Path> paths;
  std::vector<Label> labels;
};

Svg ParseSvg(const std::string& svg) {
  Svg out;
  static const std::regex path(
      R"re(<path class="([^"]+)" d="([^"]*)" stroke="[^"]*" stroke-width="([^"]*)")re");
  static const std::regex point(R"re([ML](-?[0-9.]+) (-?[0-9.]+))re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), path), end; it != end; ++it) {
    Path p;
    p.role = (*it)[1];
    p.width = std::stod((*it)[3]);
    const std::string d = (*it)[2];
    for (std::sregex_iterator pt(d.begin(), d.end(), point); pt != end; ++pt) {
      p.points.emplace_back(std::stod((*pt)[1]), std::stod((*pt)[2]));
    }
    out.paths.push_back(std::move(p));
  }
  static const std::regex label(
      R"re(<text class="label" x="([0-9.-]+)" y="([0-9.-]+)"[^>]*>([^<]*)</text>)re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), label), end; it != end; ++it) {
    out.labels.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  }
  return out;
}

struct Session {
  const char* name;
  const char* args;
};

constexpr Session kSessions[] = {
    {"defaults", "--draw"},
    {"fractions", "--period 0.37 --angle 90 --end 2.7 --start 0.35 --tick 0.33 --draw"},
    {"exact, long period", "--exact --period 7.5 --angle 250 --end 20 --draw"},
};

// The colours a curve's pixel may show: its own, or that of a curve drawn
// after it (the solvers draw in the table's order, each run's source step
// before its response).
std::vector<int> ColoursOver(curvestyle::CurveId id) {
  std::vector<int> colours;
  for (std::size_t k = static_cast<std::size_t>(id); k < curvestyle::kCurveCount; ++k) {
    colours.push_back(curvestyle::kCurves[k].screenColour);
  }
  return colours;
}

class FigureGeometry : public testing::TestWithParam<Session> {};

TEST_P(FigureGeometry, LinesLabelsAndCurvesLieWhereTheScreensDo) {
  ScratchDir scratch;
  const RunResult r = Tarvel(scratch, std::string(GetParam().args) +
                                          " --figure-style screen --svg f.svg --screenshot s.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const Screen screen = ReadScreen(scratch.Path("s.png"));
  const Svg svg = ParseSvg(ReadFile(scratch.Path("f.svg")));
  ASSERT_FALSE(svg.paths.empty());

  // Lines: a one-pixel line's middle is half a pixel past its pixel's
  // corner; a two-pixel one's middle is between its two pixels. A line's
  // pixel may lie under a curve (the cut source runs along the zero line);
  // a grid line's neighbours are not the line unless a thick line lies
  // beside it.
  std::vector<int> lineColours = {platform::kTextColour};
  for (const curvestyle::CurveStyle& s : curvestyle::kCurves) lineColours.push_back(s.screenColour);
  std::vector<double> thickAt;
  for (const Path& p : svg.paths) {
    if (p.width >= 2 && p.points.size() == 2) {
      thickAt.push_back(p.points[0].first == p.points[1].first ? p.points[0].first
                                                               : 10000 + p.points[0].second);
    }
  }
  int lines = 0;
  for (const Path& p : svg.paths) {
    if (p.role != "frame" && p.role != "tick" && p.role != "grid" && p.role != "zero") continue;
    ASSERT_EQ(p.points.size(), 2u) << p.role;
    ++lines;
    const bool thick = p.width >= 2;
    const auto [x1, y1] = p.points[0];
    const auto [x2, y2] = p.points[1];
    const bool vertical = x1 == x2;
    ASSERT_TRUE(vertical || y1 == y2) << p.role;
    const double across = vertical ? x1 : y1;
    const int pixel = static_cast<int>(std::floor(thick ? across : across - 0.5));
    const double from = std::min(vertical ? y1 : x1, vertical ? y2 : x2);
    const double to = std::max(vertical ? y1 : x1, vertical ? y2 : x2);
    auto share = [&](int at, bool orCurve) {
      int on = 0, all = 0;
      for (int k = static_cast<int>(std::floor(from)) + 2; k <= static_cast<int>(to) - 2; ++k) {
        ++all;
        const int colour = vertical ? screen.At(at, k) : screen.At(k, at);
        on += orCurve ? std::count(lineColours.begin(), lineColours.end(), colour) > 0
                      : colour == platform::kTextColour;
      }
      return all == 0 ? 1.0 : static_cast<double>(on) / all;
    };
    EXPECT_GE(share(pixel, true), 0.95) << p.role << " at " << across;
    if (thick) {
      EXPECT_GE(share(pixel - 1, true), 0.95) << p.role << " at " << across;
    }
    const double key = vertical ? across : 10000 + across;
    const bool besideThick = std::any_of(thickAt.begin(), thickAt.end(),
                                         [&](double t) { return std::abs(t - key) < 2.5; });
    if (p.role == "grid" && !besideThick) {
      EXPECT_LT(share(pixel + 1, false), 0.5) << "grid at " << across;
      EXPECT_LT(share(pixel - 1, false), 0.5) << "grid at " << across;
    }
  }
  EXPECT_GT(lines, 10);

  // Labels: each text's cells (top 13 rows above its baseline) show its
  // glyphs.
  ASSERT_FALSE(svg.labels.empty());
  for (const Label& l : svg.labels) {
    const int x = static_cast<int>(l.x), y = static_cast<int>(l.y) - 13;
    int same = 0, all = 0;
    for (std::size_t i = 0; i < l.text.size(); ++i) {
      const std::uint8_t* glyph =
          platform::BiosFont8x16() + static_cast<unsigned char>(l.text[i]) * 16;
      for (int row = 0; row < 16; ++row) {
        for (int k = 0; k < 8; ++k) {
          const bool set = (glyph[row] >> (7 - k)) & 1;
          ++all;
          same +=
              set == (screen.At(x + 8 * static_cast<int>(i) + k, y + row) == platform::kTextColour);
        }
      }
    }
    EXPECT_GE(same, all * 9 / 10) << "label " << l.text << " at " << l.x << "," << l.y;
  }

  // Curves: every vertex inside the area is on a pixel of its curve (or
  // of one drawn over it later) within half a pixel.
  int curves = 0;
  for (const curvestyle::CurveStyle& style : curvestyle::kCurves) {
    const std::string role = std::string("curve ") + curvestyle::IdName(style.id);
    const std::vector<int> colours = ColoursOver(style.id);
    int inside = 0, on = 0;
    for (const Path& p : svg.paths) {
      if (p.role != role) continue;
      ++curves;
      for (const auto& [x, y] : p.points) {
        // The screen's pixel (a segment's end rounded, a DC mark truncated)
        // holds the point.
        const int c = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(y));
        if (c <= 221 || c >= 599 || row <= 91 || row >= 419) continue;
        ++inside;
        bool found = false;
        // The exact curve's pixels are 3 x 3 blocks in dashes: its vertices
        // only need to fall in its band.
        const int reach = style.id == curvestyle::CurveId::exact ? 1 : 0;
        for (int dy = -reach; dy <= reach && !found; ++dy) {
          for (int dx = -reach; dx <= reach && !found; ++dx) {
            found = std::count(colours.begin(), colours.end(), screen.At(c + dx, row + dy)) > 0;
          }
        }
        on += found;
      }
    }
    if (style.id == curvestyle::CurveId::exact) {
      // Dashes: about a third of the band is drawn.
      if (inside > 0) {
        EXPECT_GE(on, inside / 4) << role;
      }
    } else {
      ASSERT_GT(inside, 50) << role;
      EXPECT_GE(on, inside * 97 / 100) << role << ": " << on << " of " << inside;
    }
  }
  EXPECT_GE(curves, 5);
}

INSTANTIATE_TEST_SUITE_P(Sessions, FigureGeometry, testing::ValuesIn(kSessions));

struct Gray {
  int width = 0, height = 0;
  std::string pixels;
};

// A binary PGM as pdftoppm writes it.
Gray ReadPgm(const std::string& path) {
  Gray g;
  const std::string bytes = ReadFile(path);
  int maxval = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxval, &consumed) != 3) {
    return g;
  }
  g.pixels = bytes.substr(static_cast<std::size_t>(consumed) + 1);
  return g;
}

// The share of a's pixels with no pixel of b within one pixel and 64
// levels: what anti-aliasing and hinting cannot explain.
double Unexplained(const Gray& a, const Gray& b) {
  int bad = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const int v = static_cast<unsigned char>(a.pixels[static_cast<std::size_t>(y) * a.width + x]);
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int X = x + dx, Y = y + dy;
          if (X < 0 || Y < 0 || X >= b.width || Y >= b.height) continue;
          near = std::abs(static_cast<unsigned char>(
                              b.pixels[static_cast<std::size_t>(Y) * b.width + X]) -
                          v) <= 64;
        }
      }
      bad += !near;
    }
  }
  return static_cast<double>(bad) / (a.width * a.height);
}

TEST(FigurePdf, RendersAsTheSvgDoes) {
  // English on paper and on black; Japanese (legend, reports, memo).
  const char* const runs[] = {"--lang en --figure-style paper", "--lang en --figure-style screen",
                              "--lang ja --figure-style paper --exact"};
  for (const char* run : runs) {
    SCOPED_TRACE(run);
    ScratchDir scratch;
    const RunResult r =
        Tarvel(scratch,
               std::string(run) + " --draw --memo 'ワークシート 3' --svg f.svg --pdf f.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(ReadFile(scratch.Path("f.pdf")).substr(0, 5), "%PDF-");
    // The SVG through librsvg, the PDF as it is, both rendered by poppler
    // at one pixel a figure unit (librsvg takes 96 pixels an inch).
    const std::string render = "cd '" + scratch.Dir().string() +
                               "' && rsvg-convert -f pdf -o svg.pdf f.svg && "
                               "pdftoppm -gray -r 96 -singlefile svg.pdf svg && "
                               "pdftoppm -gray -r 72 -singlefile f.pdf pdf";
    ASSERT_EQ(std::system(render.c_str()), 0);
    const Gray svg = ReadPgm(scratch.Path("svg.pgm")), pdf = ReadPgm(scratch.Path("pdf.pgm"));
    ASSERT_GT(svg.width, 400);
    ASSERT_EQ(svg.width, pdf.width);
    ASSERT_EQ(svg.height, pdf.height);
    EXPECT_LT(Unexplained(svg, pdf), 0.005);
    EXPECT_LT(Unexplained(pdf, svg), 0.005);
  }
}

TEST(FigureScreenshot, EnlargesByWholePixelsAndTakesThePaperLook) {
  ScratchDir scratch;
  ASSERT_EQ(Tarvel(scratch, "--draw --screenshot one.png").status, 0);
  const RunResult r =
      Tarvel(scratch, "--draw --screenshot three.png --scale 3 --figure-style paper");
  ASSERT_EQ(r.status, 0) << r.err;
  const Screen one = ReadScreen(scratch.Path("one.png"));
  const Screen three = ReadScreen(scratch.Path("three.png"));
  ASSERT_EQ(three.width, 3 * 640);
  ASSERT_EQ(three.height, 3 * 480);
  int differing = 0;
  for (int y = 0; y < three.height; ++y) {
    for (int x = 0; x < three.width; ++x) differing += three.At(x, y) != one.At(x / 3, y / 3);
  }
  EXPECT_EQ(differing, 0);
  // On white: the ground, black text and frame, the curves in print.
  ASSERT_GE(three.palette.size(), 16u);
  auto rgb = [](platform::Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; };
  EXPECT_EQ(rgb(three.palette[0]), 0xFFFFFF);
  EXPECT_EQ(rgb(three.palette[platform::kTextColour]), 0x000000);
  for (const curvestyle::CurveStyle& s : curvestyle::kCurves) {
    EXPECT_EQ(rgb(three.palette[s.screenColour]), rgb(s.paper)) << curvestyle::IdName(s.id);
  }
  EXPECT_EQ(rgb(one.palette[0]), 0x000000);
}

TEST(FigureOptions, ErrorsAreTold) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"--svg f.svg", 1, "cannot write f.svg: no curves drawn yet"},
      {"--pdf f.pdf", 1, "cannot write f.pdf: no curves drawn yet"},
      {"--draw --figure-style print --svg f.svg", 2, "bad --figure-style 'print'"},
      {"--draw --figure-style paper", 2, "--figure-style needs --svg, --pdf or --screenshot"},
      {"--draw --scale 2", 2, "--scale needs the window or, headless, --screenshot"},
      {"--draw --scale 9 --screenshot s.png", 2, "bad --scale '9'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ScratchDir scratch;
    const RunResult r = Tarvel(scratch, c.args, "LANG=en_US.UTF-8");
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(scratch.Path("f.svg")).empty());
    EXPECT_TRUE(ReadFile(scratch.Path("f.pdf")).empty());
  }
}

}  // namespace

// The exact layer through the real program run headless: the screenshot,
// the text grid, the CSV and the printout with --exact and without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "escp/escp.h"
#include "exact_oracle.h"
#include "pngfile/pngfile.h"
#include "test_files.h"
#include "test_keys.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::RunResult;
using testing_support::ScratchDir;

const std::string kDraw = testing_support::Keys("{draw}<Enter>");
// From Draw to HardCopy, and Enter.
const std::string kHardCopy =
    tarveld::KeysTo(tarveld::Item::draw, tarveld::Item::hardCopy) + "<Enter>";
constexpr int kWhite = 15;

struct Outputs {
  RunResult result;
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> text;
  std::string csv;
  escp::Page printout;
};

Outputs Tarvel(const std::string& flags, const std::string& keys) {
  ScratchDir scratch;
  Outputs run;
  run.result = RunBinary(TARVEL_BINARY, scratch,
                         "--headless --clock 2026-12-20T12:00:00 " + flags + " --keys '" + keys +
                             "' --screenshot s.png --text s.txt --csv s.csv --printer s.prn");
  int width = 0, height = 0;
  std::string error;
  EXPECT_TRUE(pngfile::ReadPalettePng(scratch.Path("s.png"), width, height, run.pixels, error))
      << error;
  std::stringstream in(ReadFile(scratch.Path("s.txt")));
  for (std::string line; std::getline(in, line);) run.text.push_back(line);
  run.csv = ReadFile(scratch.Path("s.csv"));
  run.printout = escp::Render(ReadFile(scratch.Path("s.prn"))).page;
  return run;
}

int Count(const std::vector<std::uint8_t>& pixels, int colour) {
  int n = 0;
  for (const std::uint8_t p : pixels) n += p == colour;
  return n;
}

// Places where the printout has a 3 x 3 block of ink: the exact curves'
// thick dashes, which the one-dot lines of the rest never make on their own
// except where they cross.
int InkBlocks(const escp::Page& page) {
  int n = 0;
  for (int y = 1; y + 1 < page.height; ++y) {
    for (int x = 1; x + 1 < page.width; ++x) {
      bool all = true;
      for (int dy = -1; dy <= 1 && all; ++dy) {
        for (int dx = -1; dx <= 1 && all; ++dx) all = page.Black(x + dx, y + dy);
      }
      n += all;
    }
  }
  return n;
}

TEST(HeadlessExact, TheLayerOnlyWithExact) {
  const Outputs plain = Tarvel("", std::string(kDraw) + kHardCopy);
  const Outputs exact = Tarvel("--exact", std::string(kDraw) + kHardCopy);
  ASSERT_EQ(plain.result.status, 0) << plain.result.err;
  ASSERT_EQ(exact.result.status, 0) << exact.result.err;

  EXPECT_EQ(Count(plain.pixels, kWhite), 0);
  EXPECT_GT(Count(exact.pixels, kWhite), 3000);

  // In the printout the dashes stay apart from the solid curves.
  const int plainBlocks = InkBlocks(plain.printout), exactBlocks = InkBlocks(exact.printout);
  EXPECT_LT(plainBlocks, 100);
  EXPECT_GT(exactBlocks, 500);
}

// The layer adds white and the bottom row's readout, nothing else: every
// other pixel and every other row of text (the reports' cells too, which the
// form's redraw after the Draw touches where the Draw left the cursor) is
// as without it.
TEST(HeadlessExact, OnlyWhiteAndTheReadoutRowChange) {
  struct Case {
    const char* parameters;
    const char* readout;
  };
  const Case cases[] = {
      {"--draw", "誤差最大 DC 0.598mV(2.00ms) 正弦波 1.742mV(1.39ms) 切断波 1.226mV(0.42ms)"},
      // The last report has no period end: the row keeps the end of an
      // earlier report's line, with the form's blank over its first digit.
      {"--end 39.5 --tick 5 --draw",
       "誤差最大 DC 1.817mV(2.00ms) 正弦波 5.294mV(1.39ms) 切断波 3.730mV(0.42ms)"},
      // The Draw's reports fill all fourteen rows, the last one in its
      // middle; shown from 3 ms.
      {"--period 0.5 --angle 60 --end 12.3 --start 3 --tick 1 --draw",
       "誤差最大 DC 0.515mV(3.00ms) 正弦波 1.538mV(3.37ms) 切断波 2.677mV(12.08ms)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const Outputs plain = Tarvel(c.parameters, "");
    const Outputs exact = Tarvel(std::string("--exact ") + c.parameters, "");
    ASSERT_EQ(plain.result.status, 0) << plain.result.err;
    ASSERT_EQ(exact.result.status, 0) << exact.result.err;
    ASSERT_EQ(plain.text.size(), 30u);
    ASSERT_EQ(exact.text.size(), 30u);
    for (std::size_t row = 0; row < 29; ++row) EXPECT_EQ(exact.text[row], plain.text[row]) << row;
    EXPECT_EQ(plain.text[29], "");
    EXPECT_EQ(exact.text[29], c.readout);
    ASSERT_EQ(plain.pixels.size(), exact.pixels.size());
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
      if (exact.pixels[i] != kWhite && i / 640 < 464) {
        ASSERT_EQ(exact.pixels[i], plain.pixels[i]) << "pixel " << i % 640 << "," << i / 640;
      }
    }
  }
}

// The readout's figures, the same in every build of the arithmetic: the
// instants and errors are scaled to ms and mV in the layer's own rounding,
// and only the steps whose dots and lines are drawn are compared.
TEST(HeadlessExact, Readouts) {
  struct Case {
    const char* parameters;
    const char* readout;
  };
  const Case cases[] = {
      // The instants 0.225 ms and 0.165 ms, which a truncating scale gave
      // as 0.22 and 0.16.
      {"--period 0.3 --end 100",
       "誤差最大 DC 4.603mV(2.00ms) 正弦波 12.81mV(0.23ms) 切断波 12.15mV(0.07ms)"},
      {"--angle 30 --end 100",
       "誤差最大 DC 4.603mV(2.00ms) 正弦波 13.40mV(1.39ms) 切断波 5.705mV(0.17ms)"},
      // A step whose time is calcStart itself: the sine curves start there,
      // the DC dots one step later (8.02 ms, not 8.01 ms).
      {"--period 20 --end 200 --start 8 --tick 20",
       "誤差最大 DC 1.815mV(8.02ms) 正弦波 7.090mV(18.56ms) 切断波 6.534mV(8.85ms)"},
      // The heaviest Draw: the DC run is compared until its charge stays and
      // the rest of the exact rise cannot come near its largest error; the
      // last millisecond of it, where every shown DC step is compared.
      {"--period 0.0306 --end 1000 --tick 100",
       "誤差最大 DC 0.482mV(2.00ms) 正弦波 1.328mV(0.04ms) 切断波 1.327mV(0.01ms)"},
      {"--period 0.0306 --end 1000 --start 999 --tick 0.1",
       "誤差最大 DC 0.000mV(999.0ms) 正弦波 1.311mV(999.8ms) 切断波 0.907mV(999.4ms)"},
      // Between the steps computed in full the sine runs' exact values are
      // carried on; largest errors late in a run, and a cut sine that
      // switches off near its period's end, find them all the same.
      {"--period 0.37 --angle 270 --end 111 --tick 13.875",
       "誤差最大 DC 5.110mV(2.00ms) 正弦波 14.34mV(0.28ms) 切断波 41.54mV(23.95ms)"},
      {"--period 7.5 --angle 45 --end 1000 --tick 125",
       "誤差最大 DC 46.47mV(2.00ms) 正弦波 95.52mV(8.10ms) 切断波 56.08mV(998.4ms)"},
      {"--period 0.1 --angle 359 --end 30 --tick 3.75",
       "誤差最大 DC 1.380mV(2.00ms) 正弦波 3.762mV(2.02ms) 切断波 3.997mV(18.82ms)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const Outputs run = Tarvel(std::string("--exact --draw ") + c.parameters, "");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_EQ(run.text.size(), 30u);
    EXPECT_EQ(run.text[29], c.readout);
  }
}

TEST(HeadlessExact, CsvColumnsAreTheExactVoltagesAtTheEndOfEachStep) {
  const Outputs plain = Tarvel("", kDraw);
  const Outputs exact = Tarvel("--exact", kDraw);
  const std::string header = "step,t_ms,vc_t_ms,dc_e_V,dc_vc_V,sine_e_V,sine_vc_V,cut_e_V,cut_vc_V";
  EXPECT_EQ(plain.csv.substr(0, plain.csv.find('\n')), header);
  ASSERT_EQ(exact.csv.substr(0, exact.csv.find('\n')),
            header + ",dc_exact_V,sine_exact_V,cut_exact_V");

  // Row by row the same computed values; the exact ones at vc_t_ms, the
  // instant the computed ones belong to, so that their difference is the
  // method's error.
  std::stringstream p(plain.csv), e(exact.csv);
  std::string pl, el;
  std::getline(p, pl);
  std::getline(e, el);
  int rows = 0;
  double largestDcError = 0;
  while (std::getline(p, pl) && std::getline(e, el) && !pl.empty()) {
    ASSERT_EQ(el.substr(0, pl.size() + 1), pl + ",");
    std::vector<double> f;
    std::stringstream fields(el);
    for (std::string s; std::getline(fields, s, ',');) f.push_back(std::strtod(s.c_str(), nullptr));
    ASSERT_EQ(f.size(), 12u) << el;
    const double t = f[2] / 1000;
    SCOPED_TRACE("t_ms " + std::to_string(f[1]));
    EXPECT_NEAR(f[9], testing_support::DcOracle(t), 1e-12);
    EXPECT_NEAR(f[10], testing_support::SineOracle(0.002, 360, t), 1e-10);
    EXPECT_NEAR(f[11], testing_support::SineOracle(0.002, 180, t), 1e-10);
    largestDcError = std::max(largestDcError, std::abs(f[4] - f[9]));
    ++rows;
  }
  EXPECT_GT(rows, 990);
  // The rows sample the curve the readout sums up.
  EXPECT_NEAR(largestDcError * 1000, 0.598, 0.001);
  // The curves only: the reports have a file of their own.
  EXPECT_EQ(exact.csv.find("\n\n"), std::string::npos);
}

TEST(HeadlessExact, NoDrawNoReadout) {
  const Outputs run = Tarvel("--exact", "");
  EXPECT_EQ(run.result.status, 1);  // no curves for the CSV
  EXPECT_EQ(Count(run.pixels, kWhite), 0);
  ASSERT_EQ(run.text.size(), 30u);
  EXPECT_EQ(run.text[29], "");
}

}  // namespace

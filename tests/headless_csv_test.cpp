// The last Draw's curves and reports as two CSV tables from the real program
// run headless: read back against the reports on the screen and against
// Euler steps done here.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/items.h"
#include "test_files.h"
#include "test_keys.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::RunResult;
using testing_support::ScratchDir;

using tarveld::Item;
using tarveld::KeysTo;
using testing_support::Keys;

// From the memo to Draw, and Enter.
const std::string kDraw = Keys("{draw}<Enter>");
// From Draw to the period, set to 0 ms, and Draw again: refused.
const std::string kRefusedDraw = KeysTo(Item::draw, Item::period) + "<Enter>0<Enter>" +
                                 KeysTo(Item::period, Item::draw) + "<Enter>";

RunResult Tarvel(const ScratchDir& scratch, const std::string& args) {
  return RunBinary(TARVEL_BINARY, scratch, args);
}

struct Csv {
  std::string header, reportHeader;
  std::vector<std::vector<std::string>> rows, reports;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) out.push_back(field);
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

// Two tables, one a file: a header, then lines of fields, no blank line.
Csv Parse(const std::string& curves, const std::string& reports) {
  Csv csv;
  std::string line;
  std::stringstream in(curves);
  std::getline(in, csv.header);
  while (std::getline(in, line)) csv.rows.push_back(Fields(line));
  std::stringstream inReports(reports);
  std::getline(inReports, csv.reportHeader);
  while (std::getline(inReports, line)) csv.reports.push_back(Fields(line));
  return csv;
}

// The time of step i of width dtMs, to 15 significant digits without
// trailing zeros, by printf (rounding to nearest: the tests run in the
// machine's mode).
std::string Digits15(double i, double dtMs) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", i * dtMs);
  std::fesetround(mode);
  return text;
}

double Number(const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  EXPECT_TRUE(!s.empty() && *end == '\0') << "not a number: '" << s << "'";
  return v;
}

TEST(HeadlessCsv, TheDefaultDrawAgainstItsReportsAndEulerSteps) {
  ScratchDir scratch;
  const RunResult r = Tarvel(scratch, std::string("--headless --keys '") + kDraw +
                                          "' --csv curves.csv --csv-reports reports.csv"
                                          " --text screen.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Csv csv =
      Parse(ReadFile(scratch.Path("curves.csv")), ReadFile(scratch.Path("reports.csv")));
  EXPECT_EQ(csv.header, "step,t_ms,vc_t_ms,dc_e_V,dc_vc_V,sine_e_V,sine_vc_V,cut_e_V,cut_vc_V");
  EXPECT_EQ(csv.reportHeader,
            "count,switch_off_t_ms,switch_off_vc_V,period_end_t_ms,period_end_vc_V");
  // About 1000 vertices over the shown span 0 to 13 ms, in the order computed.
  ASSERT_GT(csv.rows.size(), 990u);
  ASSERT_LT(csv.rows.size(), 1100u);
  const double dtMs = 13.0 / 20000;
  long last = -1;
  // Numbers only: every field reads whole as one. The step is a whole
  // number; its times read as a spreadsheet expects (0.01235, not
  // 0.012349999999999998), the capacitor's one step later.
  for (const auto& row : csv.rows) {
    ASSERT_EQ(row.size(), 9u);
    for (const std::string& field : row) Number(field);
    ASSERT_EQ(row[0].find_first_not_of("0123456789"), std::string::npos) << row[0];
    const long step = std::stol(row[0]);
    ASSERT_GT(step, last);
    ASSERT_LT(Number(row[1]), 13.0);
    EXPECT_EQ(row[1], Digits15(step, dtMs)) << "step " << step;
    EXPECT_EQ(row[2], Digits15(step + 1, dtMs)) << "step " << step;
    last = step;
  }
  EXPECT_EQ(csv.rows[1][1], "0.01235");
  EXPECT_EQ(csv.rows[1][2], "0.013");

  // The reports: the same lines as on the screen's report rows, at full
  // precision where the screen shows three digits.
  std::vector<std::string> screen;
  {
    std::stringstream in(ReadFile(scratch.Path("screen.txt")));
    std::string line;
    while (std::getline(in, line)) screen.push_back(line);
  }
  ASSERT_EQ(screen.size(), 30u);
  ASSERT_EQ(csv.reports.size(), 6u);
  for (std::size_t k = 0; k < csv.reports.size(); ++k) {
    const auto& rep = csv.reports[k];
    const std::string& line = screen[tarveld::kScreenLayout.reportRow + k];
    ASSERT_EQ(rep.size(), 5u);
    int count = 0;
    double switchOff = 0, periodEnd = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d Vc=%lf[V] %lf[V]", &count, &switchOff, &periodEnd), 3)
        << line;
    EXPECT_EQ(rep[0], std::to_string(count));
    EXPECT_EQ(count, static_cast<int>(k) + 1);
    EXPECT_NEAR(Number(rep[2]), switchOff, 0.0005 + 1e-9) << line;
    EXPECT_NEAR(Number(rep[4]), periodEnd, 0.0005 + 1e-9) << line;
    // Each value beside its instant: the switch-off at the first step past
    // the half period (180 degrees of 2 ms), the period end within a step
    // of its 2 ms.
    const double switchOffMs = Number(rep[1]), periodEndMs = Number(rep[3]);
    EXPECT_GT(switchOffMs, 2.0 * k + 1) << rep[1];
    EXPECT_LE(switchOffMs, 2.0 * k + 1 + dtMs + 1e-12) << rep[1];
    EXPECT_NEAR(periodEndMs, 2.0 * (k + 1), dtMs) << rep[3];
    EXPECT_EQ(rep[1], Digits15(std::round(switchOffMs / dtMs), dtMs));
    EXPECT_EQ(rep[3], Digits15(std::round(periodEndMs / dtMs), dtMs));
  }
  EXPECT_NEAR(Number(csv.reports[0][2]), 2.49398, 1e-5);
  EXPECT_NEAR(Number(csv.reports[0][4]), 1.51327, 1e-5);
  EXPECT_NEAR(Number(csv.reports[5][2]), 3.93479, 1e-5);
  EXPECT_NEAR(Number(csv.reports[5][4]), 2.38751, 1e-5);

  // The first rows against Euler steps of dt = 13 ms / 20000 from an
  // uncharged capacitor, each row's step taken from its time.
  const double dt = 0.013 / 20000, omega = 6.283185307179586 / 0.002;
  double qDc = 0, qSine = 0;
  std::uint32_t done = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& row = csv.rows[k];
    const auto step = static_cast<std::uint32_t>(std::stoul(row[0]));
    for (; done <= step; ++done) {
      const double e = 10 * std::sin(omega * (done * dt));
      qDc += (10.0 - qDc * 1000000) / 2000 * dt;
      qSine += (e - qSine * 1000000) / 2000 * dt;
    }
    SCOPED_TRACE("row " + std::to_string(k) + ", step " + std::to_string(step));
    EXPECT_EQ(Number(row[3]), 10.0);
    EXPECT_NEAR(Number(row[4]), qDc / 0.000001, 1e-12);
    EXPECT_NEAR(Number(row[5]), 10 * std::sin(omega * (step * dt)), 1e-9);
    EXPECT_NEAR(Number(row[6]), qSine / 0.000001, 1e-12);
    // The cut source conducts during the first half of every period.
    EXPECT_EQ(row[7], row[5]);
    EXPECT_EQ(row[8], row[6]);
  }
  // In the second half of a period the cut source is off.
  for (const auto& row : csv.rows) {
    const double t = Number(row[1]);
    const double inPeriod = std::fmod(t, 2.0);
    if (inPeriod > 1.01 && inPeriod < 1.99) {
      ASSERT_EQ(Number(row[7]), 0.0) << "t = " << t;
    }
  }
}

TEST(HeadlessCsv, LeavesTheScreenAsItIs) {
  ScratchDir scratch;
  const std::string keys =
      std::string("--headless --clock 1993-05-12T10:20:00 --keys '") + kDraw + "'";
  ASSERT_EQ(Tarvel(scratch, keys + " --screenshot plain.png").status, 0);
  ASSERT_EQ(Tarvel(scratch, keys + " --screenshot with.png --csv c.csv").status, 0);
  EXPECT_EQ(ReadFile(scratch.Path("plain.png")), ReadFile(scratch.Path("with.png")));
  EXPECT_FALSE(ReadFile(scratch.Path("c.csv")).empty());
}

TEST(HeadlessCsv, NoCurvesNoFile) {
  ScratchDir scratch;
  struct Case {
    std::string options;
    const char* why;  // after "cannot write FILE: "
  };
  const Case cases[] = {
      {"", "no curves drawn yet (choose Draw first)"},
      // A Draw, then one that is refused: the earlier curves are gone, and
      // the message says why there are none, as the screen did.
      {"--keys '" + kDraw + kRefusedDraw + "'",
       "the last Draw was refused: 周期[ms] は 0 より大きくしてください"},
      {"--lang en --period 2 --end 13 --tick 0.0012998 --draw",
       "the last Draw was refused: Time tick must be at least 1/10000 of the span"},
  };
  for (const Case& c : cases) {
    const RunResult r = Tarvel(scratch, "--headless " + c.options +
                                            " --csv none.csv --csv-reports none-reports.csv");
    EXPECT_EQ(r.status, 1) << c.options;
    EXPECT_EQ(r.err, std::string("tarvel: cannot write none.csv: ") + c.why +
                         "\ntarvel: cannot write none-reports.csv: " + c.why + "\n")
        << c.options;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("none.csv"))) << c.options;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("none-reports.csv"))) << c.options;
  }
  const RunResult bad = Tarvel(scratch, std::string("--headless --keys '") + kDraw +
                                            "' --csv /nonexistent-dir/c.csv");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "tarvel: cannot write /nonexistent-dir/c.csv: No such file or directory\n");
}

}  // namespace

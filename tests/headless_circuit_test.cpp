// The circuit's rows (--circuit, --r, --c) through the real program: the
// form shows R and C after the time tick and everything below it two rows
// lower, the information line and the runs compute with them, and at their
// defaults the curves and the lines are the program's without them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/items.h"
#include "test_files.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::RunResult;
using testing_support::ScratchDir;

struct Session {
  RunResult result;
  std::vector<std::string> rows;  // the text grid, UTF-8
  std::string csv;
};

Session Tarvel(const std::string& args) {
  ScratchDir scratch;
  Session run;
  run.result = RunBinary(TARVEL_BINARY, scratch,
                         "--headless --clock 2026-12-20T09:00:00 --text t.txt --csv c.csv " + args);
  std::stringstream text(ReadFile(scratch.Path("t.txt")));
  for (std::string line; std::getline(text, line);) run.rows.push_back(line);
  run.rows.resize(30);
  run.csv = ReadFile(scratch.Path("c.csv"));
  return run;
}

std::vector<double> Numbers(const std::string& line) {
  std::vector<double> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) out.push_back(std::stod(field));
  return out;
}

const tarveld::ScreenLayout& kCircuitLayout = tarveld::LayoutOf({.circuit = true});

// R = 4 kΩ, C = 1 µF: CR = 4 ms, the cut-off 39.8 Hz; the DC response is
// 10 (1 - e^(-t/CR)) within Euler's error, 6.32 V at 4 ms, and the exact
// layer's is that one.
TEST(HeadlessCircuit, RAndCSetTheInformationLineAndTheRuns) {
  const Session run = Tarvel("--r 4 --c 1 --exact --draw");
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const std::string& info = run.rows[kCircuitLayout.infoRow];
  EXPECT_NE(info.find("τ=CR= 4.0[ms]"), std::string::npos) << info;
  EXPECT_NE(info.find("fc=39.8[Hz]"), std::string::npos) << info;
  EXPECT_NE(info.find("f/fc=12.57"), std::string::npos) << info;
  EXPECT_EQ(run.rows[kCircuitLayout.reportRow].rfind(" 1 Vc=", 0), 0u)
      << "the first report two rows lower: " << run.rows[kCircuitLayout.reportRow];

  std::stringstream csv(run.csv);
  std::string line;
  std::getline(csv, line);
  ASSERT_EQ(line.rfind("step,t_ms,vc_t_ms,dc_e_V,dc_vc_V", 0), 0u) << line;
  // Each row's voltages are those at the end of its step, vc_t_ms.
  double nearest4 = 1e9, at4 = 0;
  int rows = 0;
  while (std::getline(csv, line)) {
    const std::vector<double> f = Numbers(line);
    ASSERT_EQ(f.size(), 12u) << line;
    const double t = f[2], exact = 10 * (1 - std::exp(-t / 4));
    EXPECT_NEAR(f[4], exact, 0.005) << "Euler's DC at " << t << " ms";
    EXPECT_NEAR(f[9], exact, 1e-9) << "the exact layer's DC at " << t << " ms";
    if (std::fabs(t - 4) < nearest4) {
      nearest4 = std::fabs(t - 4);
      at4 = f[4];
    }
    ++rows;
  }
  EXPECT_GT(rows, 500);
  EXPECT_NEAR(at4, 6.32, 0.01);
}

// --circuit alone: the defaults' R and C give the same curves and the same
// information line; the rows below the time tick come two rows lower.
TEST(HeadlessCircuit, AtTheDefaultsTheDrawIsTheProgramsOwn) {
  const Session plain = Tarvel("--draw");
  const Session circuit = Tarvel("--circuit --draw");
  ASSERT_EQ(plain.result.status, 0) << plain.result.err;
  ASSERT_EQ(circuit.result.status, 0) << circuit.result.err;
  EXPECT_EQ(circuit.csv, plain.csv);
  const int tickRow = 2 + tarveld::Index(tarveld::Item::tick);
  for (int row = 0; row <= tickRow; ++row) EXPECT_EQ(circuit.rows[row], plain.rows[row]) << row;
  EXPECT_EQ(circuit.rows[tickRow + 1].rfind(" 抵抗R[kΩ]", 0), 0u) << circuit.rows[tickRow + 1];
  EXPECT_EQ(circuit.rows[tickRow + 2].rfind(" 容量C[μF]", 0), 0u) << circuit.rows[tickRow + 2];
  for (int row = tickRow + 1; row + 2 < tarveld::kScreenLayout.readoutRow; ++row)
    EXPECT_EQ(circuit.rows[row + 2], plain.rows[row]) << row;
}

TEST(HeadlessCircuit, TheirValuesAreCheckedAsTheFormChecksThem) {
  struct Case {
    const char* args;
    int status;
    const char* says;  // on standard error, or on the information line
  } const cases[] = {
      {"--lang en --c 0", 2, "bad --c '0': outside 0.001 to 1000 uF"},
      {"--lang en --r 1001", 2, "bad --r '1001': outside 0.001 to 1000 kOhm"},
      {"--lang en --r x", 2, "bad --r 'x': not a number"},
      // The range's ends are the form's own: its reading of "0.001" is taken.
      {"--r 0.001 --c 1000 --draw", 0, "τ=CR= 1.0[ms]"},
      // Steps of at most a tenth of CR would be too many: the Draw is
      // refused, and so the curves' file.
      {"--r 0.001 --c 0.001 --lang en --draw", 1,
       "refused: CR too small for the steps: make CR larger"},
  };
  for (const Case& c : cases) {
    const Session run = Tarvel(c.args);
    EXPECT_EQ(run.result.status, c.status) << c.args << ": " << run.result.err;
    const std::string said = c.status == 0 ? run.rows[kCircuitLayout.infoRow] : run.result.err;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.args << ": " << said;
  }
}

}  // namespace

// Named parameters through the real program: the same screen, text and
// CSV as the keys a user types, a following key script starting from the
// memo, and every value the form would refuse a usage error before the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tarvel.h"
#include "frontend/named_params.h"
#include "support/realconv.h"
#include "test_files.h"
#include "test_machine.h"
#include "textscreen/winat.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunBinary;
using testing_support::RunResult;
using testing_support::ScratchDir;

// Runs the real binary headless in a scratch directory, with the clock fixed so that two runs can
// be compared byte for byte. RunWith requests the picture, the screen text and both CSV files,
// reads them back and deletes them. The tests compare named parameters with the equivalent key
// script, and a typed period with its value from the parameter query. The others check a form set
// but not drawn, and values refused with status 2.
constexpr const char* kClock = "--headless --clock 2026-12-20T10:00:00 ";
std::string Down(int n) {
  std::string keys;
  while (n-- > 0) keys += "<Down>";
  return keys;
}
std::string Up(int n) {
  std::string keys;
  while (n-- > 0) keys += "<Up>";
  return keys;
}

RunResult Tarvel(const ScratchDir& scratch, const std::string& args,
                 const std::string& launcher = "") {
  return RunBinary(TARVEL_BINARY, scratch, kClock + args, "", launcher);
}

struct Outputs {
  std::string png, text, curves, reports;
};

Outputs RunWith(const ScratchDir& scratch, const std::string& args) {
  const RunResult r = Tarvel(scratch, args +
                                          " --screenshot s.png --text s.txt --csv c.csv"
                                          " --csv-reports r.csv");
  // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function returning
  // void. After a failed run the reads below still take place.
  EXPECT_EQ(r.status, 0) << args << ": " << r.err;
  EXPECT_EQ(r.err, "") << args;
  Outputs o{ReadFile(scratch.Path("s.png")), ReadFile(scratch.Path("s.txt")),
            ReadFile(scratch.Path("c.csv")), ReadFile(scratch.Path("r.csv"))};
  // The caller reuses the directory, so a file left behind could pass for the output of a later
  // run that wrote nothing.
  for (const char* f : {"s.png", "s.txt", "c.csv", "r.csv"})
    std::filesystem::remove(scratch.Path(f));
  return o;
}

TEST(HeadlessNamed, AsTheKeysAUserTypes) {
  struct Case {
    std::string named, keys;
  };
  // The rows run memo, period, angle, end, start, tick, Draw. In the first case one Down reaches
  // period, one more angle and four more Draw, and six Ups return to the memo, where a named run
  // leaves the marker. In the second only 7 is typed for end, as it overrides the earlier 20.
  const Case cases[] = {
      {"--period 5 --angle 90 --draw",
       "<Down><Enter>5<Enter><Down><Enter>90<Enter>" + Down(4) + "<Enter>" + Up(6)},
      // Any order on the command line; the later of two wins.
      {"--tick 1 --end 20 --start 0.5 --end 7 --draw",
       Down(3) + "<Enter>7<Enter><Down><Enter>0.5<Enter><Down><Enter>1<Enter><Down><Enter>" +
           Up(6)},
      {"--memo '日本語 <memo>' --period 0.0306 --draw",
       "<Enter>日本語 <lt>memo><Enter><Down><Enter>0.0306<Enter>" + Down(5) + "<Enter>" + Up(6)},
      // The marker is back on the memo, so a script goes on from there.
      {"--period 5 --draw --keys '<Down><Enter>7<Enter>" + Down(5) + "<Enter>'",
       "<Down><Enter>5<Enter>" + Down(5) + "<Enter>" + Up(6) + "<Down><Enter>7<Enter>" + Down(5) +
           "<Enter>"},
  };
  ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const Outputs named = RunWith(scratch, c.named);
    const Outputs typed = RunWith(scratch, "--keys '" + c.keys + "'");
    // Compared as a bool, so that a mismatch does not print two PNG files into the test log.
    EXPECT_TRUE(named.png == typed.png);
    EXPECT_EQ(named.text, typed.text);
    EXPECT_EQ(named.curves, typed.curves);
    EXPECT_EQ(named.reports, typed.reports);
    // The marker stands on the memo (row 2), as at start.
    if (c.named.find("--keys") == std::string::npos) {
      // The nested searches find the second line break, so these five characters open the third
      // line.
      EXPECT_EQ(named.text.substr(named.text.find('\n', named.text.find('\n') + 1) + 1, 5),
                "*memo");
    }
  }
}

// The link's value of a period typed with many digits draws the same
// curves again, through the real program, as the value typed did.
TEST(HeadlessNamed, TheLinksValueDrawsTheSameCurves) {
  ScratchDir scratch;
  for (const std::string typed :
       {"0.0501522222222222", "35.355963946980749", "7.123456789012345"}) {
    SCOPED_TRACE(typed);
    testing_support::TestMachine t;
    tarvel::InitModules();
    bool ok;
    // Item 1 is the period, the row after the memo, and the length passed takes in the terminating
    // NUL. The value must be stored before the query is built from the form.
    realconv::StringToReal(platform::ConstText(typed.c_str(), typed.size() + 1),
                           winat::state.formItems[1].realValue, ok);
    ASSERT_TRUE(ok);
    const std::string query = frontend::CurrentParameterQuery();
    // Skips the seven characters of "period=" and takes what stands before the first '&'.
    const std::string linked = query.substr(7, query.find('&') - 7);
    const Outputs fromTyped = RunWith(scratch, "--period " + typed + " --draw");
    const Outputs fromLink = RunWith(scratch, "--period " + linked + " --draw");
    // Two empty files would also compare equal.
    EXPECT_FALSE(fromTyped.curves.empty());
    EXPECT_TRUE(fromTyped.curves == fromLink.curves) << "linked as " << linked;
  }
}

TEST(HeadlessNamed, WithoutDrawTheFormOnlyIsSet) {
  ScratchDir scratch;
  const RunResult r = Tarvel(scratch, "--period 5 --angle 90 --text s.txt --csv c.csv");
  EXPECT_EQ(r.status, 1);  // no Draw: no curves
  const std::string text = ReadFile(scratch.Path("s.txt"));
  // The form shows values in its own format, 5 as 5.00 and 90 as 90.0. The text file is written
  // even though the CSV request fails.
  EXPECT_NE(text.find(" 周期[ms]          5.00\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" 導通角[deg]       90.0\n"), std::string::npos) << text;
}

TEST(HeadlessNamed, ARefusedValueIsAUsageErrorBeforeTheRun) {
  struct Case {
    std::string args;
    std::string message;
  };
  // The length cases go just one past the limit: 61 digits against 60, and 89 bytes against 88.
  const Case cases[] = {
      {"--period 2000", "bad --period '2000': outside 0 to 1000 ms"},
      {"--period -0.5", "bad --period '-0.5': outside 0 to 1000 ms"},
      {"--angle 400", "bad --angle '400': outside 0 to 360 deg"},
      {"--end 5ms", "bad --end '5ms': not a number"},
      {"--start ''", "bad --start '': no value"},
      {"--tick " + std::string(61, '1'),
       "bad --tick '" + std::string(61, '1') + "': longer than the input line (60 characters)"},
      {"--memo " + std::string(89, 'x'), "bad --memo '" + std::string(89, 'x') +
                                             "': the memo holds at most 88 bytes in Shift-JIS "
                                             "(this takes 89)"},
      {"--memo '😀'", "bad --memo '😀': it holds a character that Shift-JIS cannot type"},
      {"--period", "option '--period' needs a value"},
      {"--draw=yes", "option '--draw' takes no value"},
  };
  ScratchDir scratch;
  for (const Case& c : cases) {
    // The messages are compared in full, so the language is fixed. Requesting a screenshot in each
    // case lets its absence show that the run never started.
    const RunResult r = Tarvel(scratch, "--screenshot s.png " + c.args, "LANG=en_US.UTF-8");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, std::string("tarvel: ") + c.message + " (try --help)\n") << c.args;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("s.png"))) << c.args;
  }
}

}  // namespace

// Hard copies of the real program run headless, to each kind of printer
// destination.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_files.h"
#include "test_keys.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::ScratchDir;

// The one file in dir whose name starts with prefix and ends with suffix.
fs::path FindFile(const fs::path& dir, const std::string& prefix, const std::string& suffix) {
  fs::path found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      EXPECT_TRUE(found.empty()) << "more than one " << prefix << "*" << suffix;
      found = e.path();
    }
  }
  return found;
}

RunResult Tarvel(const ScratchDir& scratch, const std::string& args) {
  return testing_support::RunBinary(TARVEL_BINARY, scratch, args);
}

// The same, with the size of every file it writes limited (as a full disk
// would): a write past the limit fails.
RunResult TarvelLimited(const ScratchDir& scratch, std::size_t fileSizeLimit,
                        const std::string& args) {
  return testing_support::RunBinary(TARVEL_BINARY, scratch, args, "",
                                    "prlimit --fsize=" + std::to_string(fileSizeLimit));
}

class HeadlessHardCopy : public testing::Test {
 protected:
  ScratchDir scratch;
  const fs::path& dir = scratch.Dir();
};

const std::string kHardCopyKeys = "--keys '" + testing_support::Keys("{hardcopy}<Enter>") + "'";
constexpr std::size_t kJobSize = 5 + 21 * (5 + 5 + 641 * 3 + 1);

TEST_F(HeadlessHardCopy, HardCopyIsAppendedToThePrinterFile) {
  for (int run = 1; run <= 2; ++run) {
    const RunResult r =
        Tarvel(scratch, std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("printed to out.prn"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(dir / "out.prn"), run * kJobSize);
  }
}

TEST_F(HeadlessHardCopy, HardCopyGoesToADatedFileWithItsRenderingByDefault) {
  const RunResult r =
      Tarvel(scratch, std::string("--headless --clock 2026-12-20T09:08:07 ") + kHardCopyKeys);
  ASSERT_EQ(r.status, 0) << r.err;
  // Named by the (virtual) time of the job, a second or two after the start.
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(fs::file_size(prn), kJobSize);
  fs::path png = prn;
  EXPECT_TRUE(fs::exists(png.replace_extension(".png")));
  EXPECT_NE(r.err.find(prn.filename().string()), std::string::npos) << r.err;
}

TEST_F(HeadlessHardCopy, HardCopyIsPipedToACommand) {
  const RunResult r =
      Tarvel(scratch, std::string("--headless ") + kHardCopyKeys + " --printer '|cat > piped.prn'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir / "piped.prn"), kJobSize);
}

TEST_F(HeadlessHardCopy, QuitWithKeysLeftOverIsReported) {
  const RunResult r =
      Tarvel(scratch, "--headless --keys '<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>" +
                          testing_support::Keys("{quit}") + "<Enter>abc' --text out.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("3 scripted key(s) unread"), std::string::npos) << r.err;
  EXPECT_NE(testing_support::ReadFile(dir / "out.txt").find("*Quit"), std::string::npos);
}

// ---- Files that fill up ----

TEST_F(HeadlessHardCopy, AJobThatDoesNotFitLeavesThePrinterFileAsItWas) {
  testing_support::WriteFile(dir / "out.prn", "an earlier job\n");
  // Neither the printer file nor the default file takes the whole job: both
  // are left as they were, and the run ends as a failed one.
  const RunResult r =
      TarvelLimited(scratch, 30000,
                    std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write out.prn"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("print job lost"), std::string::npos) << r.err;
  EXPECT_EQ(testing_support::ReadFile(dir / "out.prn"), "an earlier job\n");
  EXPECT_TRUE(FindFile(dir, "hardcopy-", ".prn").empty());
  // A printer file that did not exist is not left behind empty.
  fs::remove(dir / "out.prn");
  const RunResult fresh =
      TarvelLimited(scratch, 30000,
                    std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
  EXPECT_EQ(fresh.status, 1) << fresh.err;
  EXPECT_FALSE(fs::exists(dir / "out.prn"));
}

TEST_F(HeadlessHardCopy, AJobThatDoesNotFitGoesWholeToTheDefaultFile) {
  // Room for one job in a file: the first is appended, the second does not
  // fit after it and goes whole to its own file; the printer file keeps
  // exactly the first, so a later job is not swallowed by a cut one.
  const RunResult r =
      TarvelLimited(scratch, 60000,
                    std::string("--headless --clock 2026-12-20T09:08:07 --printer out.prn ") +
                        "--keys '" + testing_support::Keys("{hardcopy}<Enter><Enter>") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir / "out.prn"), kJobSize);
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty()) << r.err;
  EXPECT_EQ(fs::file_size(prn), kJobSize);
  EXPECT_EQ(testing_support::ReadFile(prn), testing_support::ReadFile(dir / "out.prn"));
}

// A destination that takes no job (a command that fails, a full device):
// the job goes whole to the default file and the run goes on.
TEST(HeadlessHardCopyFailedDestination, KeepsTheJobInTheDefaultFile) {
  const struct {
    const char* printer;
    const char* said;
  } cases[] = {{"'|exit 3'", "failed"}, {"/dev/full", "cannot write /dev/full"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer);
    const ScratchDir scratch;
    const RunResult r = Tarvel(scratch, std::string("--headless --clock 2026-12-20T09:08:07 ") +
                                            kHardCopyKeys + " --printer " + c.printer);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    const fs::path prn = FindFile(scratch.Dir(), "hardcopy-20261220-0908", ".prn");
    ASSERT_FALSE(prn.empty());
    EXPECT_EQ(fs::file_size(prn), kJobSize);
  }
}

TEST_F(HeadlessHardCopy, AnImageThatCannotBeWrittenWholeIsRemoved) {
  // The screenshot (some 4 KB) does not fit in 1000 bytes, the text does.
  const RunResult r =
      TarvelLimited(scratch, 1000, "--headless --screenshot shot.png --text screen.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write shot.png"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
  EXPECT_TRUE(fs::exists(dir / "screen.txt"));
  // The printout renderer likewise.
  ASSERT_EQ(
      Tarvel(scratch, std::string("--headless ") + kHardCopyKeys + " --printer job.prn").status, 0);
  EXPECT_EQ(testing_support::RunBinary(ESCP2PNG_BINARY, scratch, "job.prn page.png", "",
                                       "prlimit --fsize=1000")
                .status,
            1);
  EXPECT_FALSE(fs::exists(dir / "page.png"));
  // A device is written to, never removed.
  const RunResult full = Tarvel(scratch, "--headless --screenshot /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write /dev/full"), std::string::npos) << full.err;
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// ---- Endless input ----

TEST_F(HeadlessHardCopy, AnEndlessKeyScriptIsRefusedWithAMessage) {
  const RunResult r = Tarvel(scratch, "--headless --keys-file /dev/zero");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tarvel: cannot read keys file '/dev/zero': larger than 4 MiB, the most a key "
            "script may be\n");
  // Just over the limit, from standard input.
  const RunResult big =
      testing_support::RunBinary(TARVEL_BINARY, scratch, "--headless --keys-file -",
                                 std::string((4u << 20) + 1, 'a'));
  EXPECT_EQ(big.status, 2);
  EXPECT_NE(big.err.find("larger than 4 MiB"), std::string::npos) << big.err;
}

TEST_F(HeadlessHardCopy, AnEndlessPrintoutIsRefusedWithAMessage) {
  const RunResult r = testing_support::RunBinary(ESCP2PNG_BINARY, scratch, "/dev/zero page.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "escp2png: /dev/zero: larger than 256 MiB, the most a printout may be\n");
  EXPECT_FALSE(fs::exists(dir / "page.png"));
}

}  // namespace

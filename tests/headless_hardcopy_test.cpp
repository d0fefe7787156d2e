// Hard copies of the real program run headless, to each kind of printer
// destination.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_files.h"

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

class HeadlessHardCopy : public testing::Test {
 protected:
  ScratchDir scratch;
  const fs::path& dir = scratch.Dir();
};

constexpr const char* kHardCopyKeys =
    "--keys '<Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>'";
constexpr std::size_t kJobSize = 5 + 21 * (5 + 5 + 641 * 3 + 1);

TEST_F(HeadlessHardCopy, HardCopyIsAppendedToThePrinterFile) {
  for (int run = 1; run <= 2; ++run) {
    const RunResult r = Tarvel(scratch, std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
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
  const RunResult r = Tarvel(scratch, std::string("--headless ") + kHardCopyKeys +
                                " --printer '|cat > piped.prn'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir / "piped.prn"), kJobSize);
}

TEST_F(HeadlessHardCopy, AFailingPrinterCommandKeepsTheJobInTheDefaultFile) {
  const RunResult r = Tarvel(scratch, std::string("--headless --clock 2026-12-20T09:08:07 ") +
                                kHardCopyKeys + " --printer '|exit 3'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("failed"), std::string::npos) << r.err;
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(fs::file_size(prn), kJobSize);
}

TEST_F(HeadlessHardCopy, QuitWithKeysLeftOverIsReported) {
  const RunResult r = Tarvel(scratch,
                       "--headless --keys '<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>"
                       "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                       "<Enter>abc' --text out.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("3 scripted key(s) unread"), std::string::npos) << r.err;
  EXPECT_NE(testing_support::ReadFile(dir / "out.txt").find("*Quit"), std::string::npos);
}

}  // namespace

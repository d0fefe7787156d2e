// The program run as a user runs it: the real binary, headless.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string err;
};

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

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// launcher: a command that runs the program (e.g. prlimit with its options).
RunResult Tarvel(const fs::path& dir, const std::string& args, const std::string& launcher = "") {
  const fs::path errFile = dir / "stderr.txt";
  const std::string command = "cd '" + dir.string() + "' && " + launcher + " '" TARVEL_BINARY
                              "' " + args + " 2>'" + errFile.string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(errFile)};
}

// The same, with the size of every file it writes limited (as a full disk
// would): a write past the limit fails.
RunResult TarvelLimited(const fs::path& dir, std::size_t fileSizeLimit, const std::string& args) {
  return Tarvel(dir, args, "prlimit --fsize=" + std::to_string(fileSizeLimit));
}

class AppCli : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tarvel-cli-" + std::to_string(::getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

constexpr const char* kHardCopyKeys =
    "--keys '<Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>'";
constexpr std::size_t kJobSize = 5 + 21 * (5 + 5 + 641 * 3 + 1);

TEST_F(AppCli, HardCopyIsAppendedToThePrinterFile) {
  for (int run = 1; run <= 2; ++run) {
    const RunResult r = Tarvel(dir, std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("printed to out.prn"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(dir / "out.prn"), run * kJobSize);
  }
}

TEST_F(AppCli, HardCopyGoesToADatedFileWithItsRenderingByDefault) {
  const RunResult r =
      Tarvel(dir, std::string("--headless --clock 2026-12-20T09:08:07 ") + kHardCopyKeys);
  ASSERT_EQ(r.status, 0) << r.err;
  // Named by the (virtual) time of the job, a second or two after the start.
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(fs::file_size(prn), kJobSize);
  fs::path png = prn;
  EXPECT_TRUE(fs::exists(png.replace_extension(".png")));
  EXPECT_NE(r.err.find(prn.filename().string()), std::string::npos) << r.err;
}

TEST_F(AppCli, HardCopyIsPipedToACommand) {
  const RunResult r = Tarvel(dir, std::string("--headless ") + kHardCopyKeys +
                                " --printer '|cat > piped.prn'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir / "piped.prn"), kJobSize);
}

TEST_F(AppCli, AFailingPrinterCommandKeepsTheJobInTheDefaultFile) {
  const RunResult r = Tarvel(dir, std::string("--headless --clock 2026-12-20T09:08:07 ") +
                                kHardCopyKeys + " --printer '|exit 3'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("failed"), std::string::npos) << r.err;
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(fs::file_size(prn), kJobSize);
}

TEST_F(AppCli, QuitWithKeysLeftOverIsReported) {
  const RunResult r = Tarvel(dir,
                       "--headless --keys '<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>"
                       "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                       "<Enter>abc' --text out.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("3 scripted key(s) unread"), std::string::npos) << r.err;
  EXPECT_NE(Slurp(dir / "out.txt").find("*Quit"), std::string::npos);
}

// ---- Files that fill up ----

TEST_F(AppCli, AJobThatDoesNotFitLeavesThePrinterFileAsItWas) {
  std::ofstream(dir / "out.prn", std::ios::binary) << "an earlier job\n";
  // Neither the printer file nor the default file takes the whole job: both
  // are left as they were, and the run ends as a failed one.
  const RunResult r =
      TarvelLimited(dir, 30000, std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write out.prn"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("print job lost"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(dir / "out.prn"), "an earlier job\n");
  EXPECT_TRUE(FindFile(dir, "hardcopy-", ".prn").empty());
  // A printer file that did not exist is not left behind empty.
  fs::remove(dir / "out.prn");
  const RunResult fresh =
      TarvelLimited(dir, 30000, std::string("--headless ") + kHardCopyKeys + " --printer out.prn");
  EXPECT_EQ(fresh.status, 1) << fresh.err;
  EXPECT_FALSE(fs::exists(dir / "out.prn"));
}

TEST_F(AppCli, AJobThatDoesNotFitGoesWholeToTheDefaultFile) {
  // Room for one job in a file: the first is appended, the second does not
  // fit after it and goes whole to its own file; the printer file keeps
  // exactly the first, so a later job is not swallowed by a cut one.
  const RunResult r = TarvelLimited(
      dir, 60000,
      std::string("--headless --clock 2026-12-20T09:08:07 --printer out.prn ") +
          "--keys '<Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter><Enter>'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir / "out.prn"), kJobSize);
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty()) << r.err;
  EXPECT_EQ(fs::file_size(prn), kJobSize);
  EXPECT_EQ(Slurp(prn), Slurp(dir / "out.prn"));
}

TEST_F(AppCli, AFullDeviceKeepsTheJobInTheDefaultFile) {
  const RunResult r = Tarvel(dir, std::string("--headless --clock 2026-12-20T09:08:07 ") +
                                      kHardCopyKeys + " --printer /dev/full");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;
  const fs::path prn = FindFile(dir, "hardcopy-20261220-0908", ".prn");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(fs::file_size(prn), kJobSize);
}

TEST_F(AppCli, AnImageThatCannotBeWrittenWholeIsRemoved) {
  // The screenshot (some 4 KB) does not fit in 1000 bytes, the text does.
  const RunResult r =
      TarvelLimited(dir, 1000, "--headless --screenshot shot.png --text screen.txt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write shot.png"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
  EXPECT_TRUE(fs::exists(dir / "screen.txt"));
  // The printout renderer likewise.
  ASSERT_EQ(Tarvel(dir, std::string("--headless ") + kHardCopyKeys + " --printer job.prn").status,
            0);
  const std::string command = "cd '" + dir.string() + "' && prlimit --fsize=1000 '" ESCP2PNG_BINARY
                              "' job.prn page.png 2>/dev/null";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  EXPECT_FALSE(fs::exists(dir / "page.png"));
  // A device is written to, never removed.
  const RunResult full = Tarvel(dir, "--headless --screenshot /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write /dev/full"), std::string::npos) << full.err;
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// ---- Endless input ----

TEST_F(AppCli, AnEndlessKeyScriptIsRefusedWithAMessage) {
  const RunResult r = Tarvel(dir, "--headless --keys-file /dev/zero");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tarvel: cannot read keys file '/dev/zero': larger than 4 MiB, the most a key "
            "script may be\n");
  // Just over the limit, from standard input.
  std::ofstream(dir / "big.txt", std::ios::binary) << std::string((4u << 20) + 1, 'a');
  const RunResult big = Tarvel(dir, "--headless --keys-file - <big.txt");
  EXPECT_EQ(big.status, 2);
  EXPECT_NE(big.err.find("larger than 4 MiB"), std::string::npos) << big.err;
}

TEST_F(AppCli, AnEndlessPrintoutIsRefusedWithAMessage) {
  const std::string command = "cd '" + dir.string() + "' && '" ESCP2PNG_BINARY
                              "' /dev/zero page.png 2>stderr.txt";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  EXPECT_EQ(Slurp(dir / "stderr.txt"),
            "escp2png: /dev/zero: larger than 256 MiB, the most a printout may be\n");
  EXPECT_FALSE(fs::exists(dir / "page.png"));
}

}  // namespace

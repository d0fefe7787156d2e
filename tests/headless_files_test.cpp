// The files the real program writes, headless: each output whole or as it
// was, whatever stops the write (a stop signal, a full disk, the size
// limit), and new files under dated names that never go over or through
// what is there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "pngfile/pngfile.h"
#include "test_files.h"
#include "test_keys.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::WriteFile;

const std::string kDraw = "--keys '" + testing_support::Keys("{draw}<Enter>") + "'";
const std::string kHardCopy = "--keys '" + testing_support::Keys("{hardcopy}<Enter>") + "'";
constexpr const char* kOutputs = " --screenshot shot.png --text screen.txt --csv curves.csv";

RunResult Tarvel(const ScratchDir& scratch, const std::string& args,
                 const std::string& launcher = "") {
  return testing_support::RunBinary(TARVEL_BINARY, scratch, args, "", launcher);
}

std::string Inject(const std::string& call, const std::string& what, int n) {
  return testing_support::InjectFault(call, what, n);
}

// The names in the folder that a write left behind.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".tarvel-", 0) == 0) names.push_back(name);
  }
  return names;
}

bool IsScreenshot(const fs::path& path) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::string error;
  return pngfile::ReadPalettePng(path.string(), width, height, pixels, error) && width == 640 &&
         height == 480;
}

struct Earlier {
  explicit Earlier(const fs::path& dir) : dir_(dir) {
    for (const char* name : {"shot.png", "screen.txt", "curves.csv"}) {
      WriteFile(dir / name, std::string("earlier ") + name);
    }
  }
  bool Kept(const char* name) const {
    return ReadFile(dir_ / name) == "earlier " + std::string(name);
  }
  fs::path dir_;
};

// A stop signal while an output is being written ends the program as the
// signal would; the outputs written before it are whole and new, the one
// being written and those after it are as they were, and no temporary file
// is left. fsync is the last step of each output before it is put in place:
// the n-th fsync is the n-th output (screenshot, text, CSV); a write is the
// screenshot half written.
TEST(OutputFiles, AStopSignalLeavesEachOutputWholeOrAsItWas) {
  const struct {
    const char* call;
    int n;
    int signal;
    int newOnes;  // outputs written whole before the signal
  } cases[] = {
      {"write", 1, SIGTERM, 0},
      {"fsync", 1, SIGINT, 0},
      {"fsync", 2, SIGHUP, 1},
      {"fsync", 3, SIGTERM, 2},
  };
  for (const auto& c : cases) {
    const std::string signalName = c.signal == SIGTERM  ? "TERM"
                                   : c.signal == SIGINT ? "INT"
                                                        : "HUP";
    const std::string launcher = Inject(c.call, "signal=" + signalName, c.n);
    if (launcher.empty()) GTEST_SKIP() << "strace cannot trace here";
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.n) + " SIG" + signalName);
    const ScratchDir scratch;
    const Earlier earlier(scratch.Dir());
    const RunResult r = Tarvel(scratch, std::string("--headless ") + kDraw + kOutputs, launcher);
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_EQ(c.newOnes >= 1, IsScreenshot(scratch.Dir() / "shot.png"));
    EXPECT_EQ(c.newOnes < 1, earlier.Kept("shot.png"));
    EXPECT_EQ(c.newOnes < 2, earlier.Kept("screen.txt"));
    EXPECT_EQ(c.newOnes < 3, earlier.Kept("curves.csv"));
    if (c.newOnes >= 2) {
      EXPECT_NE(ReadFile(scratch.Dir() / "screen.txt").find("f/fc=6.28"), std::string::npos);
    }
    EXPECT_EQ(Leftovers(scratch.Dir()), std::vector<std::string>{});
  }
}

// A write that fails (the size limit, a full disk that tells only at the
// flush) keeps the earlier file, says so, and fails the run.
TEST(OutputFiles, AFailedWriteKeepsTheEarlierFileAndSaysSo) {
  const struct {
    std::string launcher;
    const char* reason;
  } cases[] = {
      {"prlimit --fsize=100", "File too large"},
      {Inject("fsync", "error=ENOSPC", 1), "No space left on device"},
  };
  for (const auto& c : cases) {
    if (c.launcher.empty()) continue;  // no strace here
    SCOPED_TRACE(c.launcher);
    const ScratchDir scratch;
    const Earlier earlier(scratch.Dir());
    const RunResult r = Tarvel(scratch, std::string("--headless ") + kDraw + kOutputs, c.launcher);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("cannot write shot.png: ") + c.reason +
                         "; the earlier file is left as it was"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(earlier.Kept("shot.png"));
    EXPECT_EQ(Leftovers(scratch.Dir()), std::vector<std::string>{});
  }
}

// The file a link names is replaced, and the link stays; the earlier file's
// permissions stay too. A device is written in place.
TEST(OutputFiles, ALinkIsFollowedAndADeviceWrittenInPlace) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.Dir();
  WriteFile(dir / "real.txt", "earlier");
  fs::permissions(dir / "real.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.txt", dir / "link.txt");
  fs::create_directory(dir / "sub");
  fs::create_symlink("../missing.png", dir / "sub" / "dangling.png");
  const RunResult r =
      Tarvel(scratch, "--headless --text link.txt --screenshot sub/dangling.png --csv /dev/null " +
                          std::string(kDraw));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(ReadFile(dir / "real.txt").rfind("C-R ", 0), 0u);
  EXPECT_EQ(fs::status(dir / "real.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A link that names nothing yet: the file it names is made.
  EXPECT_TRUE(fs::is_symlink(dir / "sub" / "dangling.png"));
  EXPECT_TRUE(IsScreenshot(dir / "missing.png"));
  const RunResult out = Tarvel(scratch, "--headless --text /dev/stdout");
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out.rfind("C-R ", 0), 0u) << out.out;
}

// The dated name of a hard copy, taken by anything (a file of either
// extension, a directory, a link that names nothing): the job goes whole
// under the next free name, what was there is untouched, and nothing is
// made through a link.
TEST(DatedNames, ATakenNameMovesOnToTheNextFreeOne) {
  const std::string args = std::string("--headless --clock 2026-12-20T09:08:07 ") + kHardCopy;
  std::string base;
  {
    const ScratchDir first;
    ASSERT_EQ(Tarvel(first, args).status, 0);
    for (const auto& e : fs::directory_iterator(first.Dir())) {
      const std::string name = e.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".prn")
        base = name.substr(0, name.size() - 4);
    }
    ASSERT_EQ(base.rfind("hardcopy-20261220-0908", 0), 0u) << base;
  }
  const std::string job = [&] {
    const ScratchDir s;
    Tarvel(s, args);
    return ReadFile(s.Dir() / (base + ".prn"));
  }();
  ASSERT_FALSE(job.empty());
  enum Taker { linkPrn, linkPng, directory, both };
  for (const Taker taker : {linkPrn, linkPng, directory, both}) {
    SCOPED_TRACE(taker);
    const ScratchDir scratch;
    const fs::path& dir = scratch.Dir();
    if (taker == linkPrn || taker == both)
      fs::create_symlink("elsewhere.prn", dir / (base + ".prn"));
    if (taker == linkPng) fs::create_symlink("elsewhere.png", dir / (base + ".png"));
    if (taker == directory) fs::create_directory(dir / (base + ".prn"));
    if (taker == both) fs::create_symlink("elsewhere2.prn", dir / (base + "-2.prn"));
    const std::string next = base + (taker == both ? "-3" : "-2");
    const RunResult r = Tarvel(scratch, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tarvel: printed to " + next + ".prn and " + next + ".png\n");
    EXPECT_EQ(ReadFile(dir / (next + ".prn")), job);
    EXPECT_TRUE(fs::is_regular_file(dir / (next + ".png")));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.prn"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.png"));
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
  }
}

}  // namespace

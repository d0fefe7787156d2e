// Hard copies of the real program run headless, to each kind of printer
// destination.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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

// A bare name is a file in the current folder, as it always was; when a
// print queue has that name too (the spooler's list, here from a stand-in
// lpstat), the notice says which was used and how to reach the other.
TEST_F(HeadlessHardCopy, ABareNameThatAQueueHasTooSaysWhichWasUsed) {
  const fs::path bin = scratch.Base() / "bin";
  fs::create_directories(bin);
  testing_support::WriteFile(bin / "lpstat",
                             "#!/bin/sh\n[ \"$1\" = -e ] && printf 'Office\\npdf\\n'\n");
  fs::permissions(bin / "lpstat", fs::perms::owner_all);
  const std::string withQueues = "env PATH=" + bin.string() + ":/usr/bin:/bin";
  struct Case {
    const char* printer;
    const char* notice;
  };
  const Case cases[] = {
      // Queue names are told apart without regard to case.
      {"PDF",
       "tarvel: printed to the file PDF, not to the print queue pdf (--printer lp:pdf prints to "
       "it; ./PDF names the file)\n"},
      {"Office",
       "tarvel: printed to the file Office, not to the print queue Office (--printer lp:Office "
       "prints to it; ./Office names the file)\n"},
      {"out.prn", "tarvel: printed to out.prn\n"},
      {"./pdf", "tarvel: printed to ./pdf\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = testing_support::RunBinary(TARVEL_BINARY, scratch,
                                                   std::string("--headless ") + kHardCopyKeys +
                                                       " --printer " + c.printer,
                                                   "", withQueues);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.notice);
    EXPECT_EQ(fs::file_size(dir / c.printer), kJobSize) << c.printer;
    fs::remove(dir / c.printer);
  }
  // Without a spooler to ask, the notice is as it always was.
  const RunResult r =
      testing_support::RunBinary(TARVEL_BINARY, scratch,
                                 std::string("--headless ") + kHardCopyKeys + " --printer PDF", "",
                                 "env PATH=" + (scratch.Base() / "none").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "tarvel: printed to PDF\n");
}

// lp:QUEUE hands a PDF page to lp (here a stand-in that keeps its
// arguments and the document, and answers as lp does; only it is on PATH),
// on the queue's own paper (a stand-in lpoptions) unless --paper says; the
// queue is one argument, never a shell's words. A queue that does not take
// the job says why, and the job goes to the default files.
TEST_F(HeadlessHardCopy, APrintQueueGetsAPdfPageThroughLp) {
  const fs::path bin = scratch.Base() / "bin";
  fs::create_directories(bin);
  const auto tool = [&](const char* name, const std::string& script) {
    testing_support::WriteFile(bin / name, "#!/bin/sh\n" + script);
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  tool("lpoptions", "echo 'PageSize/Media Size: A4 *Letter Legal'\n");
  const std::string accepting =
      "printf '%s\\n' \"$@\" > lp.args; /bin/cat > lp.pdf; echo 'request id is Office-12 (1 "
      "file(s))'\n";
  struct Case {
    const char* lp;  // the stand-in's script
    const char* options;
    const char* notice;  // the start of the notice
    const char* args;    // lp's arguments, one a line; nullptr: not run
    bool keptInDefaultFiles;
  };
  const std::string title = "-t\nhardcopy-20261220-090808\n";
  const Case cases[] = {
      {accepting.c_str(), "--printer lp:Office",
       "tarvel: printed to print queue 'Office' as job Office-12 (Letter)\n", "-d\nOffice\n",
       false},
      {accepting.c_str(), "--printer lp:Office --paper a4",
       "tarvel: printed to print queue 'Office' as job Office-12 (A4)\n", "-d\nOffice\n", false},
      // The default queue, named by the job's id.
      {accepting.c_str(), "--printer lp:",
       "tarvel: printed to print queue 'Office' as job Office-12 (Letter)\n", "", false},
      {accepting.c_str(), "--printer 'lp:a;touch x'", "tarvel: printed to print queue 'a;touch x'",
       "-d\na;touch x\n", false},
      {"/bin/cat > /dev/null; echo 'lp: Error - Forbidden' >&2; exit 1\n", "--printer lp:Office",
       "tarvel: print queue 'Office' did not take the job (lp: Error - Forbidden); printed to "
       "hardcopy-20261220-090808.prn and hardcopy-20261220-090808.png\n",
       nullptr, true},
      {nullptr, "--printer lp:Office",
       "tarvel: print queue 'Office' did not take the job (cannot run lp: No such file or "
       "directory); printed to hardcopy-20261220-090808.prn",
       nullptr, true},
  };
  for (const Case& c : cases) {
    fs::remove(bin / "lp");
    if (c.lp) tool("lp", c.lp);
    const RunResult r =
        testing_support::RunBinary(TARVEL_BINARY, scratch,
                                   std::string("--headless --clock 2026-12-20T09:08:07 ") +
                                       kHardCopyKeys + " " + c.options,
                                   "", "env PATH=" + bin.string());
    ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.notice, 0), 0u) << c.options << "\n" << r.err;
    if (c.args) {
      const std::string paper =
          std::string(c.notice).find("(A4)") != std::string::npos ? "A4" : "Letter";
      EXPECT_EQ(testing_support::ReadFile(dir / "lp.args"),
                c.args + title + "-o\nmedia=" + paper + "\n")
          << c.options;
      EXPECT_EQ(testing_support::ReadFile(dir / "lp.pdf").rfind("%PDF-", 0), 0u) << c.options;
    }
    EXPECT_FALSE(fs::exists(dir / "x")) << c.options;
    EXPECT_EQ(fs::exists(dir / "hardcopy-20261220-090808.prn"), c.keptInDefaultFiles) << c.options;
    for (const char* name :
         {"lp.args", "lp.pdf", "hardcopy-20261220-090808.prn", "hardcopy-20261220-090808.png"}) {
      fs::remove(dir / name);
    }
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

// ---- Printer files shared, FIFOs, commands ----

// Another program holds the printer file's lock (as another instance does
// while it appends) and appends its own job meanwhile: this job waits for
// the lock and comes after it; when this job then does not fit, only its own
// bytes are taken back and the other job stays.
TEST_F(HeadlessHardCopy, APrinterFileIsAppendedUnderItsLock) {
  const struct {
    std::size_t limit;  // the file-size limit of this instance; 0: none
    bool fits;
  } cases[] = {{0, true}, {30000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    testing_support::WriteFile(dir / "out.prn", "an earlier job\n");
    fs::remove(dir / "locked");
    const std::string holder =
        "{ flock out.prn sh -c 'touch locked; sleep 1; printf \"another job\\n\" >> out.prn' & } "
        "; n=0; while [ ! -e locked ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n + 1)); done; " +
        (c.limit ? "prlimit --fsize=" + std::to_string(c.limit) : std::string());
    const RunResult r = testing_support::RunBinary(TARVEL_BINARY, scratch,
                                                   std::string("--headless ") + kHardCopyKeys +
                                                       " --printer out.prn",
                                                   "", holder);
    const std::string now = testing_support::ReadFile(dir / "out.prn");
    const std::string before = "an earlier job\nanother job\n";
    ASSERT_EQ(now.substr(0, before.size()), before) << r.err;
    if (c.fits) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(now.size(), before.size() + kJobSize);
      EXPECT_NE(r.err.find("printed to out.prn"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 1) << r.err;  // the default file is limited too: lost
      EXPECT_EQ(now, before);
      EXPECT_NE(r.err.find("cannot write out.prn (File too large)"), std::string::npos) << r.err;
    }
  }
}

// A stop signal in the middle of an append takes the job's bytes back out
// before the program ends (and the file, when the job made it).
TEST_F(HeadlessHardCopy, AStopSignalDuringAnAppendTakesTheJobBackOut) {
  const std::string launcher = testing_support::InjectFault("fsync", "signal=TERM", 1);
  if (launcher.empty()) GTEST_SKIP() << "strace cannot trace here";
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "an earlier job" : "no file yet");
    fs::remove(dir / "out.prn");
    if (earlier) testing_support::WriteFile(dir / "out.prn", "an earlier job\n");
    const RunResult r = testing_support::RunBinary(TARVEL_BINARY, scratch,
                                                   std::string("--headless ") + kHardCopyKeys +
                                                       " --printer out.prn",
                                                   "", launcher);
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    if (earlier) {
      EXPECT_EQ(testing_support::ReadFile(dir / "out.prn"), "an earlier job\n");
    } else {
      EXPECT_FALSE(fs::exists(dir / "out.prn"));
    }
  }
}

// A FIFO nobody reads: the job goes to the default file after a short wait,
// saying so; with a reader, the reader gets it.
TEST_F(HeadlessHardCopy, AFifoWithoutAReaderIsGivenUpAfterAShortWait) {
  ASSERT_EQ(::mkfifo((dir / "lp").c_str(), 0600), 0);
  const std::string args =
      std::string("--headless --clock 2026-12-20T09:08:07 --printer lp ") + kHardCopyKeys;
  const RunResult alone =
      testing_support::RunBinary(TARVEL_BINARY, scratch, args, "", "timeout 60");
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.err.find("cannot write lp (no program read from it within 3 s); printed to "
                           "hardcopy-20261220-0908"),
            std::string::npos)
      << alone.err;
  const fs::path prn = FindFile(dir, "hardcopy-", ".prn");
  ASSERT_FALSE(prn.empty());
  EXPECT_EQ(fs::file_size(prn), kJobSize);

  const RunResult read = testing_support::RunBinary(TARVEL_BINARY, scratch, args, "",
                                                    "{ cat lp > got.prn & } ; timeout 60");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err, "tarvel: printed to lp\n");
  for (int i = 0; i < 100 && fs::file_size(dir / "got.prn") < kJobSize; ++i) ::usleep(20000);
  EXPECT_TRUE(testing_support::ReadFile(dir / "got.prn") == testing_support::ReadFile(prn))
      << "the reader got another job";
}

// A printer command starts as from a shell, whatever the program ignores for
// itself: a closed pipe and the file-size limit have their default action,
// and no signal is blocked. (The command execs grep, which reads its own
// masks: those it got.)
TEST_F(HeadlessHardCopy, APrinterCommandStartsWithTheDefaultSignals) {
  const RunResult r = Tarvel(scratch, std::string("--headless ") + kHardCopyKeys +
                                          " --printer '|cat >/dev/null; exec grep -E "
                                          "\"^Sig(Ign|Blk)\" /proc/self/status > signals.txt'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = testing_support::ReadFile(dir / "signals.txt");
  auto mask = [&](const std::string& name) {
    const std::size_t at = text.find(name + ":");
    EXPECT_NE(at, std::string::npos) << text;
    return std::stoull(text.substr(at + name.size() + 1), nullptr, 16);
  };
  const unsigned long long ignored = mask("SigIgn");
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << text;
  EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << text;
  EXPECT_EQ(mask("SigBlk"), 0u) << text;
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

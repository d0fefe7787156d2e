// Print-job delivery: to a file, a command, or a dated printout with its image.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/printer.h"
#include "test_files.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

const platform::DateTime kNow = {1993, 5, 12, 10, 20, 7, 50};
// A small but real printout: reset, line spacing, one band of two columns.
const std::string kJob =
    std::string("\x1B@\x1B\x33\x18\x1B*\x27\x02\x00\x80\x00\x00\x00\x00\x01\n", 17);

using testing_support::ReadFile;

// Every test runs in a fresh temporary folder, the current folder for the
// default destination.
class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(old_); }

  bool Send(std::optional<std::string> dest, const std::string& job,
            platform::DateTime now = kNow) {
    frontend::PrinterPort port(std::move(dest),
                               [this](const std::string& m) { notes.push_back(m); });
    return port.SendJob(job, now);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing_support::ScratchDir scratch_;
  const fs::path dir_ = scratch_.Dir();
  fs::path old_;
  std::vector<std::string> notes;
};

TEST_F(Printer, FileDestinationGetsEveryJobAppended) {
  const std::string path = (dir_ / "printer.prn").string();
  EXPECT_TRUE(Send(path, kJob));
  EXPECT_TRUE(Send(path, "second"));
  EXPECT_EQ(ReadFile(path), kJob + "second");
  EXPECT_EQ(notes, (std::vector<std::string>{"printed to " + path, "printed to " + path}));
  EXPECT_EQ(Files(), std::vector<std::string>{"printer.prn"});
}

TEST_F(Printer, CommandGetsEachJobOnItsOwnRun) {
  EXPECT_TRUE(Send("|cat > job-$$.out", kJob));
  EXPECT_TRUE(Send("|cat > job-$$.out", "second"));
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 2u);
  std::vector<std::string> contents = {ReadFile(dir_ / files[0]), ReadFile(dir_ / files[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{kJob, "second"}));
  EXPECT_EQ(notes[0], "printed to 'cat > job-$$.out'");
}

TEST_F(Printer, DefaultDestinationWritesPrintoutAndRendering) {
  EXPECT_TRUE(Send(std::nullopt, kJob));
  EXPECT_TRUE(Send(std::nullopt, kJob));
  EXPECT_EQ(Files(), (std::vector<std::string>{"hardcopy-19930512-102007-2.png",
                                               "hardcopy-19930512-102007-2.prn",
                                               "hardcopy-19930512-102007.png",
                                               "hardcopy-19930512-102007.prn"}));
  EXPECT_EQ(ReadFile(dir_ / "hardcopy-19930512-102007.prn"), kJob);
  EXPECT_EQ(ReadFile(dir_ / "hardcopy-19930512-102007.png").substr(0, 4), "\x89PNG");
  EXPECT_EQ(notes[0], "printed to hardcopy-19930512-102007.prn and hardcopy-19930512-102007.png");
}

// An earlier rendering is never overwritten either, even without its .prn.
TEST_F(Printer, DefaultDestinationKeepsEarlierFiles) {
  std::ofstream(dir_ / "hardcopy-19930512-102007.png") << "earlier";
  EXPECT_TRUE(Send(std::nullopt, kJob));
  EXPECT_EQ(ReadFile(dir_ / "hardcopy-19930512-102007.png"), "earlier");
  EXPECT_EQ(ReadFile(dir_ / "hardcopy-19930512-102007-2.prn"), kJob);
}

TEST_F(Printer, PrintoutThatDoesNotRenderIsStillKept) {
  EXPECT_TRUE(Send(std::nullopt, "plain text\r\n"));
  EXPECT_EQ(ReadFile(dir_ / "hardcopy-19930512-102007.prn"), "plain text\r\n");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_THAT(notes[0], HasSubstr("printed to hardcopy-19930512-102007.prn"));
  EXPECT_THAT(notes[0], HasSubstr("not an ESC/P printout"));
}

// A job that cannot reach its destination is kept in the default file.
TEST_F(Printer, UndeliveredJobsAreKept) {
  struct Case {
    std::string dest;
    std::string why;
  };
  const Case cases[] = {
      {(dir_ / "missing" / "x.prn").string(),
       "cannot write " + (dir_ / "missing" / "x.prn").string() + " (No such file or directory)"},
      {dir_.string(), "cannot write " + dir_.string() + " (Is a directory)"},
      // The write only fails when the buffer is flushed on closing.
      {"/dev/full", "cannot write /dev/full (No space left on device)"},
      {"|exit 3", "printer command 'exit 3' failed"},
      {"|no-such-printer-command-here 2>/dev/null", "failed"},
      // Does not read the job: the pipe breaks, the program goes on.
      {"|exit 0", "printer command 'exit 0' failed"},
      {"|   ", "no printer command"},
  };
  int n = 0;
  for (const Case& c : cases) {
    notes.clear();
    const std::string job = c.dest == "|exit 0" ? std::string(1 << 20, 'x') : kJob;
    platform::DateTime now = kNow;
    now.second = static_cast<std::uint8_t>(n++);
    EXPECT_FALSE(Send(c.dest, job, now)) << c.dest;
    ASSERT_EQ(notes.size(), 1u) << c.dest;
    EXPECT_THAT(notes[0], HasSubstr(c.why)) << c.dest;
    char name[40];
    std::snprintf(name, sizeof name, "hardcopy-19930512-1020%02d.prn", now.second);
    EXPECT_THAT(notes[0], HasSubstr(std::string("printed to ") + name)) << c.dest;
    EXPECT_EQ(ReadFile(dir_ / name), job) << c.dest;
  }
  struct sigaction action {};
  ::sigaction(SIGPIPE, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);  // as it was before
}

TEST_F(Printer, LostJobIsReported) {
  // A current folder that no longer exists: nothing can be written there.
  fs::create_directory(dir_ / "gone");
  fs::current_path(dir_ / "gone");
  fs::remove(dir_ / "gone");
  EXPECT_FALSE(Send(std::nullopt, kJob));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_THAT(notes[0], HasSubstr("print job lost: cannot write hardcopy-19930512-102007.prn"));
}

}  // namespace

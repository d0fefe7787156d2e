// What the tests of the real programs and of their files share: a scratch
// folder of one test, whole files, and a run of a built program in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// A fresh empty folder, removed with everything in it afterwards. A run's
// own standard streams are kept beside it, not in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Base() const { return base_; }

 private:
  std::filesystem::path base_, dir_;
};

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};

// Runs program in the scratch folder with an argument text as a shell reads
// it (quote what needs it) and input as its standard input; launcher, when
// given, is a command that runs it (e.g. prlimit with its options).
RunResult RunBinary(const std::string& program, const ScratchDir& scratch, const std::string& args,
                    std::string_view input = "", const std::string& launcher = "");

// A launcher for RunBinary that injects a fault with strace: what ("signal=
// TERM", "error=ENOSPC") at the n-th call of a system call. Empty when
// strace cannot trace here.
std::string InjectFault(const std::string& call, const std::string& what, int n);

}  // namespace testing_support

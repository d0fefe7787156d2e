// Scratch folders, whole files and runs of the built programs, for the tests.
#include "test_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// mkdtemp replaces the X's inside pattern itself, so afterwards pattern holds the real folder
// name. When it fails, base_ stays empty, which is how the destructor knows there is nothing to
// remove.
ScratchDir::ScratchDir() {
  std::string pattern = testing::TempDir() + "tarvel-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
    return;
  }
  base_ = pattern;
  dir_ = base_ / "work";
  std::filesystem::create_directory(dir_);
}

ScratchDir::~ScratchDir() {
  // The overload taking an error code reports a failed removal there instead of throwing, since an
  // exception leaving a destructor would end the whole test program.
  std::error_code ignored;
  if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
}

RunResult RunBinary(const std::string& program, const ScratchDir& scratch, const std::string& args,
                    std::string_view input, const std::string& launcher) {
  const std::filesystem::path in = scratch.Base() / "stdin", out = scratch.Base() / "stdout",
                              err = scratch.Base() / "stderr";
  // The shell opens this file for the program's input, so it must exist before the command starts,
  // even when input is empty.
  WriteFile(in, input);
  // The program follows the user's locale: every run is in the program's own
  // language unless the launcher sets a locale of its own.
  const std::string command = "cd '" + scratch.Dir().string() +
                              "' && export LC_ALL= LC_MESSAGES= LANGUAGE= LANG=C.UTF-8 && " +
                              launcher + " '" + program + "' " + args + " <'" + in.string() +
                              "' >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  RunResult r;
  // A program ended by SIGTERM gives 143 on both branches: a shell that waited for it exits with
  // 128 + 15 itself, and a shell that became the program dies of the signal, which the second
  // branch turns into the same number.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

std::string InjectFault(const std::string& call, const std::string& what, int n) {
  // Tracing can be forbidden even where strace is installed, so a real trace of true is tried. The
  // static keeps the answer for later calls.
  static const bool usable = std::system("strace -qq -o /dev/null true 2>/dev/null") == 0;
  if (!usable) return "";
  // For "write", "error=ENOSPC" and 2 the last option reads inject=write:error=ENOSPC:when=2. The
  // trace goes to /dev/null because RunBinary captures standard error, where strace would
  // otherwise write it.
  return "strace -f -qq -o /dev/null -e trace=" + call + " -e inject=" + call + ":" + what +
         ":when=" + std::to_string(n);
}

}  // namespace testing_support

// Silences standard error for a while: libraries that report a missing
// display or sound device at length, where the program says it in one line.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace frontend {

// Standard error goes nowhere while one of these lives.
class QuietStdErr {
 public:
  QuietStdErr() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStdErr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStdErr(const QuietStdErr&) = delete;
  QuietStdErr& operator=(const QuietStdErr&) = delete;

 private:
  int saved_;
};

}  // namespace frontend

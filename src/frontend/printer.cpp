// Print-job delivery to a file, a device, a command or a dated file with its PNG.
#include "frontend/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "escp/escp.h"
#include "frontend/files.h"
#include "pngfile/pngfile.h"

namespace frontend {

namespace {

// Writes all bytes and closes the file, whatever fails; errno tells why.
bool WriteAndClose(FILE* f, const std::string& bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int saved = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written) errno = saved;
  return written && closed;
}

// Appends the whole job or nothing: a regular file that could not take all
// of it is cut back to its old length, so no half job stays in front of the
// next one. (A device cannot be cut back; what it took is gone.) errno tells
// why on failure.
bool AppendWhole(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  const bool created = fd < 0 && errno == ENOENT;
  if (created) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat before {};
  const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  int saved = done == bytes.size() ? 0 : (errno != 0 ? errno : EIO);
  if (saved != 0 && regular && done > 0) {
    while (::ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
  }
  if (::close(fd) != 0 && saved == 0) saved = errno;
  if (saved != 0 && created) ::unlink(path.c_str());  // none of the job: no file either
  errno = saved;
  return saved == 0;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

PrinterPort::PrinterPort(std::optional<std::string> destination, Notifier notify)
    : destination_(std::move(destination)), notify_(std::move(notify)) {}

bool PrinterPort::ToDefaultFile(const std::string& bytes, const platform::DateTime& now,
                                const std::string& why) {
  // A new file for every job: never overwrite an earlier printout.
  const std::string base = FreshDatedName("hardcopy", now, {".prn", ".png"});
  const std::string prn = base + ".prn";
  FILE* f = std::fopen(prn.c_str(), "wbx");
  if (!f || !WriteAndClose(f, bytes)) {
    const std::string reason = std::strerror(errno);
    if (f) std::remove(prn.c_str());  // a cut printout would pass for the job
    notify_(why + "print job lost: cannot write " + prn + ": " + reason);
    jobLost_ = true;
    return false;
  }
  const std::string png = base + ".png";
  const escp::Rendering r = escp::Render(bytes);
  std::string writeError;
  pngfile::WriteBlackOnWhitePng(png, r.page.width, r.page.height, r.page.dots, writeError);
  const std::string error = escp::ProblemsLine(r, writeError);
  if (!error.empty()) {
    notify_(why + "printed to " + prn + " (rendering " + png + ": " + error + ")");
  } else {
    notify_(why + "printed to " + prn + " and " + png);
  }
  return why.empty();
}

bool PrinterPort::SendJob(const std::string& bytes, const platform::DateTime& now) {
  if (bytes.empty()) return true;  // a refused hard copy sent nothing: no job
  if (!destination_) return ToDefaultFile(bytes, now, "");
  const std::string& dest = *destination_;
  if (dest[0] == '|') {
    const std::string command = dest.substr(1);
    if (Blank(command)) return ToDefaultFile(bytes, now, "no printer command after '|'; ");
    // A closed pipe must not kill the program.
    void (*old)(int) = std::signal(SIGPIPE, SIG_IGN);
    FILE* pipe = ::popen(command.c_str(), "w");
    bool ok = pipe != nullptr;
    if (pipe) {
      ok = std::fwrite(bytes.data(), 1, bytes.size(), pipe) == bytes.size();
      const int status = ::pclose(pipe);
      ok = ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::signal(SIGPIPE, old);
    if (ok) {
      notify_("printed to '" + command + "'");
      return true;
    }
    return ToDefaultFile(bytes, now, "printer command '" + command + "' failed; ");
  }
  if (AppendWhole(dest, bytes)) {
    notify_("printed to " + dest);
    return true;
  }
  const std::string reason = std::strerror(errno);
  return ToDefaultFile(bytes, now, "cannot write " + dest + " (" + reason + "); ");
}

}  // namespace frontend

#include "frontend/printer.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "escp/escp.h"

namespace frontend {

namespace {

std::string Stamp(const platform::DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

PrinterPort::PrinterPort(std::optional<std::string> destination, Notifier notify)
    : destination_(std::move(destination)), notify_(std::move(notify)) {}

bool PrinterPort::ToDefaultFile(const std::string& bytes, const platform::DateTime& now,
                                const std::string& why) {
  // A new file for every job: never overwrite an earlier printout.
  std::string base = "hardcopy-" + Stamp(now);
  for (int n = 2; Exists(base + ".prn"); ++n) {
    base = "hardcopy-" + Stamp(now) + "-" + std::to_string(n);
  }
  const std::string prn = base + ".prn";
  FILE* f = std::fopen(prn.c_str(), "wbx");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0) {
    notify_(why + "print job lost: cannot write " + prn + ": " + std::strerror(errno));
    return false;
  }
  std::string error;
  const std::string png = base + ".png";
  if (!escp::RenderToPng(bytes, png, error)) {
    notify_(why + "printed to " + prn + " (no rendering: " + error + ")");
  } else {
    notify_(why + "printed to " + prn + " and " + png);
  }
  return why.empty();
}

bool PrinterPort::SendJob(const std::string& bytes, const platform::DateTime& now) {
  if (!destination_) return ToDefaultFile(bytes, now, "");
  const std::string& dest = *destination_;
  if (dest[0] == '|') {
    const std::string command = dest.substr(1);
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
  FILE* f = std::fopen(dest.c_str(), "ab");
  if (f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
      std::fclose(f) == 0) {
    notify_("printed to " + dest);
    return true;
  }
  const std::string reason = std::strerror(errno);
  if (f) std::fclose(f);
  return ToDefaultFile(bytes, now, "cannot write " + dest + " (" + reason + "); ");
}

}  // namespace frontend

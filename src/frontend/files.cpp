// Whole-file reads and writes through temporary files, screenshots, and new
// files under dated names that overwrite nothing.
#include "frontend/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "platform/palette.h"
#include "pngfile/pngfile.h"

namespace frontend {

bool ReadWholeFile(const std::string& path, std::size_t limit, const char* what, std::string& text,
                   std::string& reason) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[4096];
  std::size_t n;
  bool tooLarge = false;
  while (!tooLarge && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    tooLarge = text.size() + n > limit;
    if (!tooLarge) text.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (file != stdin) std::fclose(file);
  if (failed) reason = std::strerror(error);
  if (tooLarge) {
    reason = "larger than " + std::to_string(limit >> 20) + " MiB, the most " + what + " may be";
  }
  return !failed && !tooLarge;
}

namespace {

// What a stop signal undoes before it ends the program: the temporary file
// being written is removed, or a file being appended to is cut back to its
// length before (and removed when the append created it). Only signals
// whose action is the default get the handler: one the program ignores or
// handles itself (the window's SDL turns SIGINT and SIGTERM into a quit
// event) lets the write finish.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
enum UndoKind : int { undoNothing, undoRemove, undoCut };
struct PendingUndo {
  volatile std::sig_atomic_t kind = undoNothing;
  int fd = -1;
  off_t length = 0;
  char path[PATH_MAX] = {};
};
PendingUndo pending;

extern "C" void UndoAndStop(int signal) {
  // Nothing more can be done here when the cut fails.
  if (pending.kind == undoCut && ::ftruncate(pending.fd, pending.length) != 0) {
  }
  if (pending.kind != undoNothing && pending.path[0] != '\0') ::unlink(pending.path);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Delivered with the default action once the handler returns.
  ::raise(signal);
}

// The stop signals held back (while what they would undo changes) or let
// through again.
void HoldStops(bool hold, sigset_t* previous) {
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : kStopSignals) sigaddset(&stops, s);
  if (hold) {
    ::pthread_sigmask(SIG_BLOCK, &stops, previous);
  } else {
    ::pthread_sigmask(SIG_SETMASK, previous, nullptr);
  }
}

void SetPending(UndoKind kind, int fd, off_t length, const char* path) {
  sigset_t previous;
  HoldStops(true, &previous);
  pending.fd = fd;
  pending.length = length;
  const std::size_t n = path ? std::min(std::strlen(path), sizeof pending.path - 1) : 0;
  if (n > 0) std::memcpy(pending.path, path, n);
  pending.path[n] = '\0';
  pending.kind = kind;
  HoldStops(false, &previous);
}

}  // namespace

StopUndo::StopUndo() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction current {};
    ::sigaction(kStopSignals[i], nullptr, &current);
    installed_[i] = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
    if (installed_[i]) {
      struct sigaction ours {};
      ours.sa_handler = UndoAndStop;
      sigemptyset(&ours.sa_mask);
      ::sigaction(kStopSignals[i], &ours, nullptr);
    }
  }
}

StopUndo::~StopUndo() {
  Nothing();
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if (!installed_[i]) continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(kStopSignals[i], &fallback, nullptr);
  }
}

void StopUndo::Remove(const std::string& path) { SetPending(undoRemove, -1, 0, path.c_str()); }
void StopUndo::CutBack(int fd, off_t length, const std::string& removePath) {
  SetPending(undoCut, fd, length, removePath.empty() ? nullptr : removePath.c_str());
}
void StopUndo::Nothing() { SetPending(undoNothing, -1, 0, nullptr); }

namespace {

// Writes all bytes to an open file; errno tells why not.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A temporary file beside a destination, for one write: created with the
// mode a new file gets (0666 less the umask), removed unless placed.
class TempFile {
 public:
  explicit TempFile(const std::string& destination) {
    const std::size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      const std::string name = folder + ".tarvel-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter++) + ".tmp";
      if (name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        break;
      }
      // Armed before the file exists, so that no signal finds it unarmed;
      // an open that fails leaves nothing to remove.
      undo_.Remove(name);
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      const int error = errno;
      if (fd_ >= 0) path_ = name;
      if (fd_ < 0) undo_.Nothing();
      errno = error;
      if (fd_ < 0 && errno != EEXIST) break;
    }
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Writes all bytes and makes them durable, then closes; errno tells why
  // not.
  bool Fill(const std::string& bytes) {
    if (!WriteAll(fd_, bytes)) return false;
    // A full disk may only tell at the flush.
    if (::fsync(fd_) != 0 && errno != EINVAL) return false;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

  // The file is in place under another name: nothing to remove.
  void Placed() {
    undo_.Nothing();
    path_.clear();
  }

 private:
  StopUndo undo_;  // first made, last gone
  int fd_ = -1;
  std::string path_;
};

// The path with its symbolic links followed to what they name (which may
// not exist); the path itself after too many.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    if (n <= 0) return at;
    const std::string link(target, static_cast<std::size_t>(n));
    const std::size_t slash = at.rfind('/');
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  return path;
}

// Writes in place: a device, a FIFO, or a file whose folder takes no new
// file.
bool WriteInPlace(const std::string& path, const std::string& bytes, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) reason = std::strerror(error);
  return ok;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      reason = std::strerror(EISDIR);
      return false;
    }
    return WriteInPlace(target, bytes, reason);
  }
  // A file that may not be written is not replaced either.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  TempFile temp(target);
  if (temp.Fd() < 0) {
    const int error = errno;
    // A folder that takes no new file, while the file itself may be
    // written: in place, as the only way left.
    if (exists && (error == EACCES || error == EPERM)) return WriteInPlace(target, bytes, reason);
    reason = std::strerror(error);
    return false;
  }
  if (exists) ::fchmod(temp.Fd(), st.st_mode & 0777);
  if (!temp.Fill(bytes) || ::rename(temp.Path().c_str(), target.c_str()) != 0) {
    reason = std::strerror(errno);
    if (exists) reason += "; the earlier file is left as it was";
    return false;
  }
  temp.Placed();
  return true;
}

bool CreateWholeFile(const std::string& path, const std::string& bytes, std::string& reason,
                     bool& taken) {
  taken = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    taken = true;
    reason = std::strerror(EEXIST);
    return false;
  }
  TempFile temp(path);
  if (temp.Fd() < 0 || !temp.Fill(bytes)) {
    reason = std::strerror(errno);
    return false;
  }
  // Into place only where nothing is, not even a link; where the file
  // system cannot rename so, as a second name that likewise never replaces.
  if (::renameat2(AT_FDCWD, temp.Path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    temp.Placed();
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
    if (::link(temp.Path().c_str(), path.c_str()) == 0) return true;  // the temporary goes
  }
  taken = errno == EEXIST;
  reason = std::strerror(errno);
  return false;
}

std::string DatedName(const std::string& prefix, const platform::DateTime& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return prefix + "-" + stamp;
}

bool CreateNumberedFile(const std::string& base, const char* extension,
                        std::initializer_list<const char*> together, const std::string& bytes,
                        std::string& path, std::string& reason) {
  auto used = [&](const std::string& name) {
    for (const char* ext : together) {
      struct stat st {};
      if (::lstat((name + ext).c_str(), &st) == 0) return true;
    }
    return false;
  };
  // A name taken between the look and the write moves on to the next one.
  constexpr int kMostNumbers = 10000;
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (used(name)) continue;
    path = name + extension;
    bool taken = false;
    if (CreateWholeFile(path, bytes, reason, taken)) return true;
    if (!taken) return false;
  }
  reason = "no free name from " + base + extension + " to -" + std::to_string(kMostNumbers);
  return false;
}

bool ScreenshotPng(std::span<const std::uint8_t> frame, std::string& bytes, std::string& error) {
  return pngfile::EncodePalettePng(platform::kScreenWidth, platform::kScreenHeight, frame,
                                   platform::kVgaPalette, bytes, error);
}

bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error) {
  std::string bytes, reason;
  if (!ScreenshotPng(frame, bytes, reason) || !WriteWholeFile(path, bytes, reason)) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace frontend

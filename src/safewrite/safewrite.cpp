// Whole-file writes: through a temporary file renamed into place, in place
// with the room reserved first, or through the descriptor or device named.
#include "safewrite/safewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace safewrite {

namespace {

// What a stop signal undoes before it ends the program, one slot for each
// write in progress: a temporary file being written is removed, or a file
// being appended to is cut back to its length before (and removed when the
// append created it). Only signals whose action is the default get the
// handler: one the program ignores or handles itself (the window's SDL
// turns SIGINT and SIGTERM into a quit event) lets the write finish.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
enum UndoKind : int { undoNothing, undoRemove, undoCut };
struct PendingUndo {
  volatile std::sig_atomic_t kind = undoNothing;
  bool used = false;
  int folderFd = AT_FDCWD;
  int fd = -1;
  off_t length = 0;
  char path[PATH_MAX] = {};
};
constexpr int kSlots = 4;
PendingUndo pending[kSlots];

extern "C" void UndoAndStop(int signal) {
  for (PendingUndo& p : pending) {
    // Nothing more can be done here when the cut fails.
    if (p.kind == undoCut && ::ftruncate(p.fd, p.length) != 0) {
    }
    if (p.kind != undoNothing && p.path[0] != '\0') ::unlinkat(p.folderFd, p.path, 0);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Delivered with the default action once the handler returns.
  ::raise(signal);
}

sigset_t StopSet() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : kStopSignals) sigaddset(&stops, s);
  return stops;
}

void SetPending(int slot, UndoKind kind, int folderFd, int fd, off_t length, const char* path) {
  if (slot < 0) return;
  const StopsHeld held;
  PendingUndo& p = pending[slot];
  p.folderFd = folderFd;
  p.fd = fd;
  p.length = length;
  const std::size_t n = path ? std::min(std::strlen(path), sizeof p.path - 1) : 0;
  if (n > 0) std::memcpy(p.path, path, n);
  p.path[n] = '\0';
  p.kind = kind;
}

}  // namespace

StopsHeld::StopsHeld() {
  const sigset_t stops = StopSet();
  ::pthread_sigmask(SIG_BLOCK, &stops, &previous_);
}
StopsHeld::~StopsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

StopUndo::StopUndo() {
  {
    const StopsHeld held;
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
      if (!pending[i].used) {
        pending[i].used = true;
        slot_ = i;
      }
    }
  }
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
  if (slot_ >= 0) {
    const StopsHeld held;
    pending[slot_].used = false;
  }
}

void StopUndo::Remove(int folderFd, const std::string& name) {
  SetPending(slot_, undoRemove, folderFd, -1, 0, name.c_str());
}
void StopUndo::CutBack(int fd, off_t length, const std::string& removePath) {
  SetPending(slot_, undoCut, AT_FDCWD, fd, length,
             removePath.empty() ? nullptr : removePath.c_str());
}
void StopUndo::Nothing() { SetPending(slot_, undoNothing, AT_FDCWD, -1, 0, nullptr); }

namespace {

constexpr const char* kKept = "; the earlier file is left as it was";

std::string Why(int error) { return std::strerror(error); }

// A descriptor that closes itself.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int Get() const { return fd_; }

 private:
  int fd_ = -1;
};

// Writes all bytes to an open file, waiting where it takes them slowly;
// errno tells why not.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever shares it.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The descriptor that a name of the process's own standard streams or
// descriptors stands for ("-", /dev/stdout, /dev/fd/N, /proc/self/fd/N);
// -1 for any other name.
int DescriptorNamed(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                    std::string("/proc/thread-self/fd/"), own}) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = path.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return -1;
    }
    return std::stoi(digits);
  }
  return -1;
}

bool ToDescriptor(int fd, const std::string& bytes, std::string& reason) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    reason = Why(errno);
    return false;
  }
  // A full disk may only tell at the flush; a pipe or a device cannot.
  if (!WriteAll(fd, bytes) || (S_ISREG(st.st_mode) && ::fsync(fd) != 0 && errno != EINVAL)) {
    reason = Why(errno);
    return false;
  }
  return true;
}

// Random hexadecimal digits for a name nobody can guess.
std::string RandomDigits() {
  unsigned char random[8] = {};
  if (::getrandom(random, sizeof random, 0) != sizeof random) {
    // Without the kernel's source: the clock's nanoseconds, still created
    // exclusively.
    const auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
    std::memcpy(random, &ns, std::min(sizeof random, sizeof ns));
  }
  std::string digits;
  char pair[3];
  for (unsigned char byte : random) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    digits += pair;
  }
  return digits;
}

// ".tarvel-PID-DIGITS.tmp": the PID of the run that made it.
bool TemporaryName(const char* name, pid_t& pid) {
  constexpr char kStart[] = ".tarvel-";
  constexpr std::size_t kStartLength = sizeof kStart - 1;
  const std::size_t n = std::strlen(name);
  if (n < kStartLength + 7 || std::strncmp(name, kStart, kStartLength) != 0 ||
      std::strcmp(name + n - 4, ".tmp") != 0) {
    return false;
  }
  const char* at = name + kStartLength;
  long value = 0;
  int digits = 0;
  for (; *at >= '0' && *at <= '9' && digits < 10; ++at, ++digits) value = value * 10 + (*at - '0');
  if (digits == 0 || *at != '-' || value <= 0 || value > INT_MAX) return false;
  for (++at; at < name + n - 4; ++at) {
    if (!((*at >= '0' && *at <= '9') || (*at >= 'a' && *at <= 'f'))) return false;
  }
  pid = static_cast<pid_t>(value);
  return true;
}

// Removes the temporary files that runs which ended without cleaning up (a
// SIGKILL, a power cut) left in a folder: only ours, only regular files,
// only when the run that made one is gone and nothing holds its lock.
void RemoveLeftovers(int folderFd) {
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;  // a folder that may not be listed keeps them
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> gone;
  while (const dirent* e = ::readdir(dir)) {
    pid_t pid = 0;
    if (!TemporaryName(e->d_name, pid) || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its run may be alive
    struct stat st {};
    if (::fstatat(folderFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
      continue;
    }
    // A live writer holds a lock on its file (a run of another PID
    // namespace, where the PID says nothing).
    const Fd probe(::openat(folderFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (probe.Get() < 0 || ::flock(probe.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    gone.push_back(e->d_name);
  }
  for (const std::string& name : gone) ::unlinkat(folderFd, name.c_str(), 0);
  ::closedir(dir);
}

// A temporary file in a folder, for one write: an unpredictable name,
// created exclusively with the mode it is to have, removed unless placed.
class TempFile {
 public:
  // errno tells why not, when Fd() is negative.
  TempFile(int folderFd, mode_t mode) : folderFd_(folderFd) {
    RemoveLeftovers(folderFd);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && fd_ < 0 && error == EEXIST; ++attempt) {
      const std::string name =
          ".tarvel-" + std::to_string(::getpid()) + "-" + RandomDigits() + ".tmp";
      // Armed before the file exists, so that no signal finds it unarmed;
      // an open that fails leaves nothing to remove.
      undo_.Remove(folderFd, name);
      fd_ = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     mode);
      error = errno;
      if (fd_ >= 0) {
        name_ = name;
        // Held while the file is written: a run that finds it knows that
        // its writer is alive.
        ::flock(fd_, LOCK_EX | LOCK_NB);
      } else {
        undo_.Nothing();
      }
    }
    errno = error;
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlinkat(folderFd_, name_.c_str(), 0);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }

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
    name_.clear();
  }

 private:
  StopUndo undo_;  // first made, last gone
  int folderFd_;
  int fd_ = -1;
  std::string name_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenFolder(const std::string& folder) {
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder in which the open regular file fd has the name base, checked
// to be that file; -1 when there is none that can be told for sure. The
// name as given when it names the file itself; the kernel's own name of the
// open file when the name given is a link, its folder opened without
// following any link (so nothing that changed meanwhile is followed).
int FolderHolding(int fd, const struct stat& st, const std::string& path, std::string& base) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) == 0 && SameFile(named, st) && !path.empty() &&
      path.back() != '/') {
    base = BaseOf(path);
    const int folderFd = OpenFolder(FolderOf(path));
    struct stat inFolder {};
    if (folderFd >= 0 && ::fstatat(folderFd, base.c_str(), &inFolder, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(inFolder, st)) {
      return folderFd;
    }
    if (folderFd >= 0) ::close(folderFd);
    return -1;
  }
  char real[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), real, sizeof real - 1);
  if (n <= 0 || real[0] != '/') return -1;
  const std::string target(real, static_cast<std::size_t>(n));
  base = BaseOf(target);
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const int folderFd = static_cast<int>(
      ::syscall(SYS_openat2, AT_FDCWD, FolderOf(target).c_str(), &how, sizeof how));
  if (folderFd < 0) return -1;
  struct stat inFolder {};
  if (::fstatat(folderFd, base.c_str(), &inFolder, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(inFolder, st)) {
    return folderFd;
  }
  ::close(folderFd);
  return -1;
}

// Rewrites an open regular file in place, for a file that cannot be
// replaced: refused, the earlier file whole, unless the room for the whole
// new content is certain first (within the size limit, reserved on the
// disk). A stop signal waits until it is done.
bool RewriteInPlace(int fd, const struct stat& st, const std::string& bytes, std::string& reason) {
  const off_t size = static_cast<off_t>(bytes.size());
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    reason = Why(EFBIG) + kKept;
    return false;
  }
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
    const int error = errno;
    if (error != EOPNOTSUPP || size > st.st_size) {
      reason = Why(error) + kKept;
      if (error == EOPNOTSUPP) {
        reason =
            "it cannot be replaced, and its file system cannot reserve the room to write it "
            "in place" +
            std::string(kKept);
      }
      return false;
    }
  }
  const StopsHeld held;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = Why(n == 0 ? EIO : errno) + "; the file, written in place, may be cut";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::ftruncate(fd, size) != 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
    reason = Why(errno) + "; the file, written in place, may be cut";
    return false;
  }
  return true;
}

// Writes bytes as the file base in folderFd, replacing what is there;
// st is the earlier file's (mode, owner and group kept), or null for a new
// file. inPlace is set when the replacement cannot be made or could not
// have the earlier file's owner and group; FALSE then, and reason empty.
bool Replace(int folderFd, const std::string& base, const struct stat* st, const std::string& bytes,
             bool& inPlace, std::string& reason) {
  inPlace = false;
  const mode_t mode = st ? st->st_mode & 0777 : 0666;
  TempFile temp(folderFd, mode);
  if (temp.Fd() < 0) {
    const int error = errno;
    // A folder that takes no new file, while the file itself may be
    // written.
    if (st && (error == EACCES || error == EPERM || error == EROFS)) {
      inPlace = true;
      return false;
    }
    reason = Why(error);
    return false;
  }
  if (st) {
    struct stat made {};
    ::fstat(temp.Fd(), &made);
    if ((made.st_uid != st->st_uid || made.st_gid != st->st_gid) &&
        ::fchown(temp.Fd(), made.st_uid != st->st_uid ? st->st_uid : static_cast<uid_t>(-1),
                 made.st_gid != st->st_gid ? st->st_gid : static_cast<gid_t>(-1)) != 0) {
      inPlace = true;
      return false;
    }
    // The umask may have narrowed it, never widened.
    if ((made.st_mode & 0777) != mode) ::fchmod(temp.Fd(), mode);
  }
  if (!temp.Fill(bytes) || ::renameat(folderFd, temp.Name().c_str(), folderFd, base.c_str()) != 0) {
    reason = Why(errno);
    if (st) reason += kKept;
    return false;
  }
  temp.Placed();
  return true;
}

// Opens path for writing as the system opens it, without creating it,
// truncating it, or waiting on a FIFO: a FIFO that nobody reads yet is
// looked at again until kReaderWaitMs. -1 with errno; ENXIO after the wait.
int OpenAsGiven(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) return fd;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= std::chrono::milliseconds(kReaderWaitMs)) {
      errno = ENXIO;
      return -1;
    }
    ::poll(nullptr, 0, 40);
  }
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason) {
  if (path.empty()) {
    reason = Why(ENOENT);
    return false;
  }
  const int inherited = DescriptorNamed(path);
  if (inherited >= 0) {
    if (::fcntl(inherited, F_GETFL) < 0) {
      reason = Why(EBADF);
      return false;
    }
    return ToDescriptor(inherited, bytes, reason);
  }
  Fd fd(OpenAsGiven(path));
  bool made = false;
  if (fd.Get() < 0 && errno == ENOENT) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
      // A new name: the new file in its folder (found as the system finds
      // it).
      const Fd folder(OpenFolder(FolderOf(path)));
      if (folder.Get() < 0) {
        reason = Why(errno);
        return false;
      }
      bool inPlace = false;
      return Replace(folder.Get(), BaseOf(path), nullptr, bytes, inPlace, reason);
    }
    // A link that names nothing yet: the file it names is made, as the
    // system makes it.
    fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    made = fd.Get() >= 0;
  }
  if (fd.Get() < 0) {
    reason = errno == ENXIO
                 ? "no program read from it within " + std::to_string(kReaderWaitMs / 1000) + " s"
                 : Why(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    reason = Why(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    // A terminal, a pipe, a FIFO, a device: what it takes is gone, written
    // as it comes.
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    if (!WriteAll(fd.Get(), bytes) || ::close(fd.Release()) != 0) {
      reason = Why(errno);
      return false;
    }
    return true;
  }
  if (st.st_nlink == 0) {
    // Removed since it was opened: what it would be given could not be read.
    reason = Why(ENOENT);
    return false;
  }
  std::string base;
  const Fd folder(FolderHolding(fd.Get(), st, path, base));
  // A file with other names keeps them all: written in place.
  bool inPlace = folder.Get() < 0 || st.st_nlink > 1;
  if (!inPlace && Replace(folder.Get(), base, &st, bytes, inPlace, reason)) return true;
  if (!inPlace) {
    if (made && folder.Get() >= 0) ::unlinkat(folder.Get(), base.c_str(), 0);
    return false;
  }
  return RewriteInPlace(fd.Get(), st, bytes, reason);
}

bool CreateWholeFiles(std::span<const NewFile> files, std::string& reason, bool& taken) {
  taken = false;
  struct Made {
    Fd folder;
    std::string base;
    std::unique_ptr<TempFile> temp;
  };
  std::vector<Made> made(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      taken = true;
      reason = Why(EEXIST);
      return false;
    }
    made[i].folder.Reset(OpenFolder(FolderOf(path)));
    made[i].base = BaseOf(path);
    if (made[i].folder.Get() < 0) {
      reason = Why(errno);
      return false;
    }
    made[i].temp = std::make_unique<TempFile>(made[i].folder.Get(), 0666);
    if (made[i].temp->Fd() < 0 || !made[i].temp->Fill(*files[i].bytes)) {
      reason = Why(errno);
      return false;
    }
  }
  // Into place only where nothing is, not even a link; where the file
  // system cannot rename so, as a second name that likewise never
  // replaces. All or none: a stop signal waits, and a name found taken
  // takes back the ones placed before it.
  const StopsHeld held;
  std::size_t placed = 0;
  int error = 0;
  for (; placed < files.size(); ++placed) {
    Made& m = made[placed];
    const int folderFd = m.folder.Get();
    if (::renameat2(folderFd, m.temp->Name().c_str(), folderFd, m.base.c_str(), RENAME_NOREPLACE) ==
        0) {
      m.temp->Placed();
      continue;
    }
    error = errno;
    if ((error == EINVAL || error == ENOSYS || error == ENOTSUP) &&
        ::linkat(folderFd, m.temp->Name().c_str(), folderFd, m.base.c_str(), 0) == 0) {
      continue;  // the temporary name goes with the TempFile
    }
    error = errno;
    break;
  }
  if (placed == files.size()) return true;
  for (std::size_t i = 0; i < placed; ++i)
    ::unlinkat(made[i].folder.Get(), made[i].base.c_str(), 0);
  taken = error == EEXIST;
  reason = Why(error);
  return false;
}

bool CreateWholeFile(const std::string& path, const std::string& bytes, std::string& reason,
                     bool& taken) {
  const NewFile file{path, &bytes};
  return CreateWholeFiles(std::span<const NewFile>(&file, 1), reason, taken);
}

}  // namespace safewrite

// Print-job delivery to a file, a device, a FIFO, a command or a dated file with its PNG.
#include "frontend/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "escp/escp.h"
#include "frontend/files.h"
#include "pdfpage/pdfpage.h"
#include "pngfile/pngfile.h"

extern char** environ;

namespace frontend {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks again.
constexpr int kLookAgainMs = 20;

// The extended attribute that marks a printer file while a job is appended:
// "START LENGTH" of the job.
constexpr char kAppendMark[] = "user.tarvel.append";

// While a job is written, a reader that went away fails the write (EPIPE)
// instead of ending the program.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

long MsSince(Clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

}  // namespace

PrinterPort::PrinterPort(std::optional<std::string> destination, Notifier notify, Waiter wait)
    : destination_(std::move(destination)), notify_(std::move(notify)), wait_(std::move(wait)) {}

PrinterPort::~PrinterPort() { ReapCommands(); }

bool PrinterPort::Wait(int ms) {
  if (wait_) return wait_(ms);
  ::poll(nullptr, 0, ms);
  return true;
}

void PrinterPort::ReapCommands() {
  std::erase_if(running_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

namespace {

// What a wait for a destination came to.
enum class Waited { done, failed, stalled, abandoned };

// Writes bytes to a file that may take them slowly (a pipe, a FIFO, a
// device, opened not to block): waits while it takes none, and gives up once
// it has taken nothing for kStallMs. done counts what it took; errno tells
// why on failure.
Waited WriteWaiting(int fd, const std::string& bytes, std::size_t& done,
                    const std::function<bool(int)>& wait) {
  Clock::time_point progress = Clock::now();
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      if (n == 0) errno = EIO;
      return Waited::failed;
    }
    if (MsSince(progress) >= PrinterPort::kStallMs) return Waited::stalled;
    if (!wait(kLookAgainMs)) return Waited::abandoned;
  }
  return Waited::done;
}

std::string WhyNotWritten(Waited written, int error) {
  switch (written) {
    case Waited::failed: return std::strerror(error);
    case Waited::stalled:
      return "it took nothing for " + std::to_string(PrinterPort::kStallMs / 1000) + " s";
    case Waited::abandoned: return "abandoned";
    case Waited::done: break;
  }
  return "";
}

// A command starts as from a shell: the signals the program ignores for
// itself (a closed pipe, the file-size limit) have their default action,
// and none is blocked.
void AsFromAShell(posix_spawnattr_t& attributes) {
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

}  // namespace

bool PrinterPort::ToCommand(const std::string& command, const std::string& bytes,
                            std::string& why) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawnattr_t attributes;
  AsFromAShell(attributes);
  std::string shell = "sh", option = "-c", text = command;
  char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeFds[0]);
  if (spawned != 0) {
    ::close(pipeFds[1]);
    why = std::strerror(spawned);
    return false;
  }
  ::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  std::size_t done = 0;
  const Waited written = WriteWaiting(pipeFds[1], bytes, done, [this](int ms) { return Wait(ms); });
  const int writeError = errno;
  ::close(pipeFds[1]);
  // Its end, while the front end stays alive; a command that runs on after
  // it took the whole job has it, and is left to finish.
  const Clock::time_point start = Clock::now();
  int status = 0;
  pid_t ended = 0;
  // A command that closed its input (one that was not found, or could not
  // be run, ends so at once) is given the time to tell its status.
  const bool closed = written == Waited::failed && writeError == EPIPE;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
    if (written != Waited::done && !closed) ::kill(pid, SIGTERM);  // it takes no more: ended
    if (MsSince(start) >= commandEndMs_ || !Wait(kLookAgainMs)) break;
  }
  if (ended == 0 && closed) ::kill(pid, SIGTERM);
  if (ended == 0) running_.push_back(pid);
  // The shell's own statuses for a command it could not start.
  const bool notFound = ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127;
  const bool notRun = ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 126;
  if (notFound || notRun) {
    why =
        notFound ? "command not found, exit status 127" : "command cannot be run, exit status 126";
    return false;
  }
  if (written != Waited::done) {
    why = WhyNotWritten(written, writeError);
    return false;
  }
  if (ended == 0) {
    why = "still running after " + std::to_string(commandEndMs_ / 1000) +
          " s; its end is not waited for";
    return true;
  }
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                            : "ended by signal " + std::to_string(WTERMSIG(status));
    return false;
  }
  return true;
}

void PrinterPort::TakeBackCutJob(int fd, const std::string& path) {
  char mark[64];
  const ssize_t n = ::fgetxattr(fd, kAppendMark, mark, sizeof mark - 1);
  if (n <= 0) return;
  mark[n] = '\0';
  // The lock is ours: the run that marked the file is gone. Its job is cut
  // when the file ends inside it; one that ends after it (a writer that
  // takes no lock) is left as it is.
  long long start = 0, length = 0;
  struct stat st {};
  if (std::sscanf(mark, "%lld %lld", &start, &length) == 2 && start >= 0 && length > 0 &&
      ::fstat(fd, &st) == 0 && st.st_size > start && st.st_size < start + length &&
      ::ftruncate(fd, static_cast<off_t>(start)) == 0) {
    notify_("the cut end of an earlier print job (" + std::to_string(st.st_size - start) +
            " of its " + std::to_string(length) + " bytes) was taken out of " + path);
  }
  ::fremovexattr(fd, kAppendMark);
}

bool PrinterPort::ToPath(const std::string& path, const std::string& bytes, std::string& why) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    bool created = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC,
                  0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile: opened as it is
    }
    // A FIFO that nobody reads yet: looked at again for a short while.
    const Clock::time_point opening = Clock::now();
    bool waiting = true;
    while (fd < 0 && errno == ENXIO && waiting) {
      if (MsSince(opening) >= kReaderWaitMs) {
        why = "no program read from it within " + std::to_string(kReaderWaitMs / 1000) + " s";
        return false;
      }
      waiting = Wait(kLookAgainMs * 2);
      if (waiting) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
      why = waiting ? std::strerror(errno) : "abandoned";
      return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO: what it took is gone, it cannot be taken back.
      std::size_t done = 0;
      const Waited written = WriteWaiting(fd, bytes, done, [this](int ms) { return Wait(ms); });
      const int error = errno;
      ::close(fd);
      if (written == Waited::done) return true;
      why = WhyNotWritten(written, error);
      if (done > 0) why += ", after " + std::to_string(done) + " bytes of the job";
      return false;
    }
    // Another instance appending holds the lock for the length of one job.
    const Clock::time_point asked = Clock::now();
    bool locked = false;
    waiting = true;
    while (!(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && waiting &&
           MsSince(asked) < kStallMs) {
      waiting = Wait(kLookAgainMs);
    }
    if (!locked) {
      why = errno == EWOULDBLOCK ? "locked by another program" : std::strerror(errno);
      ::close(fd);
      return false;
    }
    // Still the file of that name? One that an instance took back after a
    // failed first job is gone: open the name again.
    struct stat named {};
    ::fstat(fd, &st);
    if (::stat(path.c_str(), &named) != 0 || named.st_dev != st.st_dev ||
        named.st_ino != st.st_ino) {
      ::close(fd);
      continue;
    }
    TakeBackCutJob(fd, path);
    ::fstat(fd, &st);
    const off_t start = st.st_size;
    // Marked on the file while it is appended to, so that a run killed
    // meanwhile leaves word of where its cut job starts.
    const std::string mark =
        std::to_string(start) + " " + std::to_string(static_cast<long long>(bytes.size()));
    const bool marked = ::fsetxattr(fd, kAppendMark, mark.data(), mark.size(), 0) == 0;
    StopUndo undo;
    undo.CutBack(fd, start, created && start == 0 ? path : "");
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n == 0 ? EIO : errno;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // A full disk may only tell at the flush.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (error != 0) {
      // Only this job's own bytes are taken back: the lock keeps every
      // other appending instance out, and a writer that takes no lock and
      // wrote meanwhile keeps its bytes (and this job's part before them).
      struct stat now {};
      ::fstat(fd, &now);
      if (now.st_size <= start + static_cast<off_t>(done)) {
        while (::ftruncate(fd, start) != 0 && errno == EINTR) {
        }
        if (created && start == 0) ::unlink(path.c_str());  // none of the job: no file either
      } else {
        why = std::string(std::strerror(error)) + "; another program wrote after the part written";
      }
    }
    undo.Nothing();
    if (marked) ::fremovexattr(fd, kAppendMark);
    if (::close(fd) != 0 && error == 0) error = errno;  // the lock goes with it
    if (error != 0 && why.empty()) why = std::strerror(error);
    return error == 0;
  }
  why = "the file was replaced again and again";
  return false;
}

namespace {

// What an anonymous file holds, up to limit bytes.
std::string ReadBack(int fd, std::size_t limit) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while (text.size() < limit &&
         (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// The last line of a program's messages that holds anything.
std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return "";
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The job id in what lp says when the spooler took a job:
// "request id is QUEUE-7 (1 file(s))".
std::string JobId(const std::string& said) {
  static const std::string kLead = "request id is ";
  const std::size_t at = said.find(kLead);
  if (at == std::string::npos) return "";
  const std::size_t start = at + kLead.size();
  const std::size_t end = said.find_first_of(" \r\n", start);
  return said.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool PrinterPort::RunProgram(const std::vector<std::string>& argv, const std::string& input,
                             std::string& out, std::string& err, int& status, std::string& why,
                             int endMs) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // What it says goes to anonymous files, which never fill up and hold it.
  const int outFd = ::memfd_create("tarvel-stdout", MFD_CLOEXEC);
  const int errFd = ::memfd_create("tarvel-stderr", MFD_CLOEXEC);
  const auto closeAll = [&] {
    for (int fd : {pipeFds[0], pipeFds[1], outFd, errFd}) {
      if (fd >= 0) ::close(fd);
    }
  };
  if (outFd < 0 || errFd < 0) {
    why = std::strerror(errno);
    closeAll();
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  posix_spawnattr_t attributes;
  AsFromAShell(attributes);
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipeFds[0]);
  pipeFds[0] = -1;
  if (spawned != 0) {
    why = "cannot run " + argv[0] + ": " + std::strerror(spawned);
    closeAll();
    return false;
  }
  ::fcntl(pipeFds[1], F_SETFL, ::fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  std::size_t done = 0;
  const Waited written = WriteWaiting(pipeFds[1], input, done, [this](int ms) { return Wait(ms); });
  const int writeError = errno;
  ::close(pipeFds[1]);
  pipeFds[1] = -1;
  // A program that stopped reading because it gave up says why itself.
  const bool gaveUp = written == Waited::failed && writeError == EPIPE;
  const Clock::time_point start = Clock::now();
  int raw = 0;
  pid_t ended = 0;
  bool waiting = true;
  while ((ended = ::waitpid(pid, &raw, WNOHANG)) == 0) {
    if (written != Waited::done && !gaveUp) ::kill(pid, SIGTERM);  // it takes no more: ended
    if (MsSince(start) >= endMs || !(waiting = Wait(kLookAgainMs))) break;
  }
  out = ReadBack(outFd, 65536);
  err = ReadBack(errFd, 65536);
  closeAll();
  if (ended == 0) {
    ::kill(pid, SIGTERM);
    running_.push_back(pid);
    why = waiting ? argv[0] + " did not end within " + std::to_string(endMs / 1000) + " s"
                  : "abandoned";
    return false;
  }
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (written != Waited::done && !(gaveUp && status != 0)) {
    why = WhyNotWritten(written, writeError);
    return false;
  }
  if (!WIFEXITED(raw)) {
    why = argv[0] + " ended by signal " + std::to_string(WTERMSIG(raw));
    return false;
  }
  return true;
}

pdfpage::Paper PrinterPort::QueuePaper(const std::string& queue) {
  // The queue's default page size, starred among its choices:
  // "PageSize/Page Size: Letter *A4 A5 ...".
  std::vector<std::string> argv = {"lpoptions"};
  if (!queue.empty()) argv.insert(argv.end(), {"-p", queue});
  argv.push_back("-l");
  std::string out, err, why;
  int status = 0;
  if (RunProgram(argv, "", out, err, status, why) && status == 0) {
    std::size_t at = 0;
    while (at < out.size()) {
      std::size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      const std::string line = out.substr(at, end - at);
      at = end + 1;
      if (line.rfind("PageSize/", 0) != 0 && line.rfind("PageSize:", 0) != 0) continue;
      const std::size_t star = line.find('*', line.find(':'));
      if (star == std::string::npos) break;
      std::string name = line.substr(star + 1, line.find_first_of(" .", star) - star - 1);
      if (const auto paper = pdfpage::ParsePaper(name)) return *paper;
      break;
    }
  }
  return pdfpage::LocalePaper();
}

namespace {

// The job's page as PDF, the title naming it as the default file would.
bool JobPdf(const std::string& bytes, pdfpage::Paper paper, const std::string& title,
            std::string& pdf, std::string& why) {
  const escp::Rendering r = escp::Render(bytes);
  if (!r.problems.empty()) {
    why = escp::ProblemsLine(r);
    return false;
  }
  return pdfpage::EncodePdfPage(r.page.width, r.page.height, r.page.dpiX, r.page.dpiY, r.page.dots,
                                paper, title, pdf, why);
}

}  // namespace

bool PrinterPort::ToQueue(const std::string& queue, const std::string& bytes,
                          const platform::DateTime& now, std::string& done, std::string& why) {
  const pdfpage::Paper paper = paper_ ? *paper_ : QueuePaper(queue);
  const std::string title = DatedName("hardcopy", now);
  std::string pdf;
  if (!JobPdf(bytes, paper, title, pdf, why)) return false;
  // The queue is one argument of lp's, never a shell's words.
  std::vector<std::string> argv = {"lp"};
  if (!queue.empty()) argv.insert(argv.end(), {"-d", queue});
  argv.insert(argv.end(), {"-t", title, "-o", std::string("media=") + pdfpage::PaperName(paper)});
  std::string out, err;
  int status = 0;
  if (!RunProgram(argv, pdf, out, err, status, why)) return false;
  if (status != 0) {
    why = LastLine(err);
    if (why.empty()) why = "lp: exit status " + std::to_string(status);
    // lp blames a missing queue even when nothing answers: the spooler is
    // asked itself.
    std::string said, saidErr, whyNot;
    int asked = 0;
    if (RunProgram({"lpstat", "-r"}, "", said, saidErr, asked, whyNot) &&
        said.find("not running") != std::string::npos) {
      why = "the print spooler (CUPS) is not running; " + why;
    }
    return false;
  }
  const std::string job = JobId(out);
  // The default queue is named by the job's id, QUEUE-NUMBER.
  std::string named = queue;
  if (named.empty() && job.rfind('-') != std::string::npos) named = job.substr(0, job.rfind('-'));
  done = named.empty() ? "the default print queue" : "print queue '" + named + "'";
  if (!job.empty()) done += " as job " + job;
  done += std::string(" (") + pdfpage::PaperName(paper) + ")";
  return true;
}

bool PrinterPort::ToPdfFile(const std::string& path, const std::string& bytes,
                            const platform::DateTime& now, std::string& done, std::string& why) {
  const pdfpage::Paper paper = paper_ ? *paper_ : pdfpage::LocalePaper();
  std::string pdf;
  if (!JobPdf(bytes, paper, DatedName("hardcopy", now), pdf, why)) return false;
  if (!WriteWholeFile(path, pdf, why)) return false;
  done = path + " as a PDF page (" + pdfpage::PaperName(paper) + ")";
  return true;
}

bool PrinterPort::ToDefaultFile(const std::string& bytes, const platform::DateTime& now,
                                const std::string& why) {
  // A new file for every job, never over an earlier printout or through a
  // link: a name that is taken moves on to -2, -3, ... The printout and its
  // rendering are made as one (both or neither); a rendering that cannot
  // be encoded leaves the printout alone, saying so.
  const escp::Rendering r = escp::Render(bytes);
  std::string image, writeError, name, reason;
  const bool encoded =
      pngfile::EncodeBlackOnWhitePng(r.page.width, r.page.height, r.page.dots, image, writeError);
  bool written = encoded ? CreateNumberedFiles(DatedName("hardcopy", now), {".prn", ".png"},
                                               {{".prn", &bytes}, {".png", &image}}, name, reason)
                         : CreateNumberedFiles(DatedName("hardcopy", now), {".prn", ".png"},
                                               {{".prn", &bytes}}, name, reason);
  const std::string prn = name + ".prn", png = name + ".png";
  if (!written) {
    notify_(why + "print job lost: cannot write " + prn + ": " + reason);
    jobLost_ = true;
    return false;
  }
  if (!encoded) writeError = "cannot write " + png + ": " + writeError;
  const std::string error = escp::ProblemsLine(r, writeError);
  if (!error.empty()) {
    notify_(why + "printed to " + prn + " (rendering " + png + ": " + error + ")");
  } else {
    notify_(why + "printed to " + prn + " and " + png);
  }
  return why.empty();
}

bool PrinterPort::SendJob(const std::string& bytes, const platform::DateTime& now) {
  ReapCommands();
  if (bytes.empty()) return true;  // a refused hard copy sent nothing: no job
  if (!destination_) return ToDefaultFile(bytes, now, "");
  const std::string& dest = *destination_;
  const PipeSignalIgnored pipeSignal;
  std::string why;
  if (dest[0] == '|') {
    const std::string command = dest.substr(1);
    if (Blank(command)) return ToDefaultFile(bytes, now, "no printer command after '|'; ");
    if (ToCommand(command, bytes, why)) {
      notify_("printed to '" + command + "'" + (why.empty() ? "" : " (" + why + ")"));
      return true;
    }
    return ToDefaultFile(bytes, now, "printer command '" + command + "' failed (" + why + "); ");
  }
  if (dest.rfind(kQueuePrefix, 0) == 0) {
    const std::string queue = dest.substr(std::strlen(kQueuePrefix));
    std::string done;
    if (ToQueue(queue, bytes, now, done, why)) {
      notify_("printed to " + done);
      return true;
    }
    const std::string named =
        queue.empty() ? "the default print queue" : "print queue '" + queue + "'";
    return ToDefaultFile(bytes, now, named + " did not take the job (" + why + "); ");
  }
  if (dest.rfind(kPdfPrefix, 0) == 0) {
    const std::string path = dest.substr(std::strlen(kPdfPrefix));
    std::string done;
    if (ToPdfFile(path, bytes, now, done, why)) {
      notify_("printed to " + done);
      return true;
    }
    return ToDefaultFile(bytes, now, "cannot write " + path + " (" + why + "); ");
  }
  // A bare name is a file in the current folder, as it always was; when a
  // print queue has that name too, the notice says which was used and how
  // to reach the other.
  const std::string queue = QueueNamed(dest);
  const std::string other = queue.empty() ? ""
                                          : " (--printer " + std::string(kQueuePrefix) + queue +
                                                " prints to it; ./" + dest + " names the file)";
  if (ToPath(dest, bytes, why)) {
    notify_(queue.empty()
                ? "printed to " + dest
                : "printed to the file " + dest + ", not to the print queue " + queue + other);
    return true;
  }
  return ToDefaultFile(bytes, now,
                       "cannot write " + dest + " (" + why + ")" +
                           (queue.empty() ? "" : ", a file, not the print queue " + queue + other) +
                           "; ");
}

std::string PrinterPort::QueueNamed(const std::string& dest) {
  if (dest.find('/') != std::string::npos || dest.empty()) return "";
  // The spooler's queues, one name a line; none when it has none, is not
  // installed or does not answer soon.
  std::string out, err, why;
  int status = 0;
  if (!RunProgram({"lpstat", "-e"}, "", out, err, status, why, kQueueListMs) || status != 0)
    return "";
  // Queue names are told apart without regard to case.
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = lower(dest);
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string name = out.substr(start, end - start);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    if (lower(name) == wanted) return name;
    start = end + 1;
  }
  return "";
}

}  // namespace frontend

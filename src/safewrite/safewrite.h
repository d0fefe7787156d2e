// Files written whole or not at all, as the programs' outputs are written.
//
// A path is opened as the system opens it (the kernel follows its links by
// its own rules: a loop, or a link that the system's link protection keeps
// closed, is refused). What the path names then decides how it is written:
//   standard output, "-", /dev/stdout, /dev/stderr, /dev/fd/N: the
//       inherited descriptor, written where it stands (appending when it
//       appends), never replaced
//   a terminal, a pipe, a FIFO, a device: written directly; a FIFO that no
//       program reads within a few seconds is given up
//   a regular file: its bytes go to a temporary file in the file's own
//       folder, created with the file's mode, owner and group and an
//       unpredictable name, which is renamed over it once whole and synced
//   a file that cannot be replaced so (a folder that takes no new file, a
//       file with other names, an owner the replacement could not have):
//       rewritten in place, but only once the room for the whole new content
//       is reserved, so that a full disk or the size limit leaves the earlier
//       file whole
// A stop signal (SIGTERM, SIGINT, SIGHUP) during a write ends the program as
// it would, after removing the temporary file; temporary files that killed
// runs left in a folder are removed at the next write there.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <span>
#include <string>

namespace safewrite {

// While one lives, a stop signal (SIGTERM, SIGINT or SIGHUP, where its
// action is the default) first undoes the write in progress, as the last
// call said, then ends the program as it would have.
class StopUndo {
 public:
  StopUndo();
  ~StopUndo();
  StopUndo(const StopUndo&) = delete;
  StopUndo& operator=(const StopUndo&) = delete;
  // A file being made: name in the folder open as folderFd.
  void Remove(int folderFd, const std::string& name);
  // An append to fd: cut back to length, and the file removed at removePath
  // when the append created it.
  void CutBack(int fd, off_t length, const std::string& removePath);
  void Nothing();

 private:
  int slot_ = -1;
  bool installed_[3] = {};
};

// The stop signals held back while one lives (for a step that must not be
// cut in the middle), delivered once it is gone.
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t previous_;
};

// How long a FIFO may go without a reader before a write to it is given up.
constexpr int kReaderWaitMs = 3000;

// Writes bytes as the whole file at path (above). FALSE with the reason,
// which says when an earlier file is left as it was.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason);

// Writes bytes as a new file at path, only whole, never over or through
// anything already there (a file, a directory, a symbolic link, even one
// that names nothing). FALSE with the reason; taken tells whether the name
// was in use.
bool CreateWholeFile(const std::string& path, const std::string& bytes, std::string& reason,
                     bool& taken);

// New files made together as one act: each at its path, all of them whole
// or none (a stop signal meanwhile leaves none). FALSE with the reason;
// taken tells whether one of the names was in use (and nothing was made).
struct NewFile {
  std::string path;
  const std::string* bytes;
};
bool CreateWholeFiles(std::span<const NewFile> files, std::string& reason, bool& taken);

}  // namespace safewrite

// The files the front ends read and write: whole files, screenshots, and
// new files under dated names that never overwrite anything.
//
// A file is written whole or not at all: its bytes go to a temporary file in
// the destination's folder, which is renamed into place once complete, so
// a failed write (a full disk, the size limit) or a stop by SIGTERM, SIGINT
// or SIGHUP meanwhile leaves whatever was there as it was, and removes the
// temporary file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/host.h"

namespace frontend {

// While one lives, a stop signal (SIGTERM, SIGINT or SIGHUP, where its
// action is the default) first undoes the write in progress, as the last
// call said, then ends the program as it would have.
class StopUndo {
 public:
  StopUndo();
  ~StopUndo();
  StopUndo(const StopUndo&) = delete;
  StopUndo& operator=(const StopUndo&) = delete;
  void Remove(const std::string& path);  // a file being made
  // An append to fd: cut back to length, and the file removed at removePath
  // when the append created it.
  void CutBack(int fd, off_t length, const std::string& removePath);
  void Nothing();

 private:
  bool installed_[3] = {};
};

// Reads a file ('-' standard input) of at most limit bytes into text. FALSE
// with the reason, which names what the file holds when it is too large.
bool ReadWholeFile(const std::string& path, std::size_t limit, const char* what, std::string& text,
                   std::string& reason);

// Writes bytes as the whole file at path, replacing an earlier one (the file
// a symbolic link names, keeping the link and the earlier file's
// permissions). A path that names no regular file (a device, a FIFO,
// standard output) is written in place. FALSE with the reason, which says
// when an earlier file is left as it was.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason);

// Writes bytes as a new file at path, only whole, never over or through
// anything already there (a file, a directory, a symbolic link, even one
// that names nothing). FALSE with the reason; taken tells whether the name
// was in use.
bool CreateWholeFile(const std::string& path, const std::string& bytes, std::string& reason,
                     bool& taken);

// "prefix-YYYYMMDD-HHMMSS".
std::string DatedName(const std::string& prefix, const platform::DateTime& t);

// Writes bytes with CreateWholeFile as base + extension, or as base-2 +
// extension, base-3 + extension, ...: the first name under which nothing
// with any of the extensions of together is there yet (so that files that
// belong together keep one name). path gets the name written; FALSE with
// the reason.
bool CreateNumberedFile(const std::string& base, const char* extension,
                        std::initializer_list<const char*> together, const std::string& bytes,
                        std::string& path, std::string& reason);

// The framebuffer as a 640 x 480 palette PNG in the VGA colours.
bool ScreenshotPng(std::span<const std::uint8_t> frame, std::string& bytes, std::string& error);
// The same written with WriteWholeFile; FALSE with "cannot write PATH: why"
// in error.
bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error);

}  // namespace frontend

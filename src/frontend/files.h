// The files the front ends read and write: whole files (written as
// safewrite says), screenshots, and new files under dated names that never
// overwrite anything.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/host.h"
#include "safewrite/safewrite.h"

namespace frontend {

using safewrite::CreateWholeFile;
using safewrite::StopUndo;
using safewrite::WriteWholeFile;

// Reads a file ('-' standard input) of at most limit bytes into text. FALSE
// with the reason, which names what the file holds when it is too large.
bool ReadWholeFile(const std::string& path, std::size_t limit, const char* what, std::string& text,
                   std::string& reason);

// "prefix-YYYYMMDD-HHMMSS".
std::string DatedName(const std::string& prefix, const platform::DateTime& t);

// Writes new files together (safewrite::CreateWholeFiles, all or none) as
// base + each one's extension, or as base-2 + extension, base-3 +
// extension, ...: the first name under which nothing with any of the
// extensions of together is there yet (so that files that belong together
// keep one name). name gets the base name written; FALSE with the reason
// (and name the one tried last).
struct NumberedFile {
  const char* extension;
  const std::string* bytes;
};
bool CreateNumberedFiles(const std::string& base, std::initializer_list<const char*> together,
                         std::initializer_list<NumberedFile> files, std::string& name,
                         std::string& reason);
// One file so: path gets the name written.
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

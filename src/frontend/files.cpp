// Whole-file reads, screenshots, and new files under dated names that
// overwrite nothing.
#include "frontend/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/palette.h"
#include "pngfile/pngfile.h"

namespace frontend {

// Reads in blocks of 4096 bytes and stops at the first block that would take text past limit, so
// even an endless input uses bounded memory. Blocks are appended to whatever text already holds,
// and that counts towards limit as well. After a failure text keeps the blocks read so far, so
// callers must go by the return value.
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
  // Saved before fclose, which may set errno itself and hide why the read failed.
  const int error = errno;
  if (file != stdin) std::fclose(file);
  if (failed) reason = std::strerror(error);
  if (tooLarge) {
    // The shift gives whole MiB: a limit of 4194304 bytes is told as 4 MiB.
    reason = "larger than " + std::to_string(limit >> 20) + " MiB, the most " + what + " may be";
  }
  return !failed && !tooLarge;
}

std::string DatedName(const std::string& prefix, const platform::DateTime& t) {
  // Zero-padded fields from the year down make names with the same prefix sort by time.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return prefix + "-" + stamp;
}

bool CreateNumberedFiles(const std::string& base, std::initializer_list<const char*> together,
                         std::initializer_list<NumberedFile> files, std::string& name,
                         std::string& reason) {
  auto used = [&](const std::string& candidate) {
    for (const char* ext : together) {
      // lstat does not follow links, so a symbolic link that points nowhere still counts as a used
      // name.
      struct stat st {};
      if (::lstat((candidate + ext).c_str(), &st) == 0) return true;
    }
    return false;
  };
  // A name taken between the look and the write moves on to the next one.
  constexpr int kMostNumbers = 10000;
  for (int n = 1; n <= kMostNumbers; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    if (used(candidate)) continue;
    name = candidate;
    std::vector<safewrite::NewFile> made;
    for (const NumberedFile& f : files) made.push_back({candidate + f.extension, f.bytes});
    bool taken = false;
    if (safewrite::CreateWholeFiles(made, reason, taken)) return true;
    // Only a taken name is worth another number; for other failures the reason from
    // CreateWholeFiles stands and the search ends.
    if (!taken) return false;
  }
  // Reads the first extension, so files must hold at least one entry.
  reason = "no free name from " + base + files.begin()->extension + " to -" +
           std::to_string(kMostNumbers);
  return false;
}

bool CreateNumberedFile(const std::string& base, const char* extension,
                        std::initializer_list<const char*> together, const std::string& bytes,
                        std::string& path, std::string& reason) {
  std::string name;
  const bool ok = CreateNumberedFiles(base, together, {{extension, &bytes}}, name, reason);
  // Set on failure too, so the caller can say which name was tried last.
  path = name + extension;
  return ok;
}

bool ScreenshotPng(std::span<const std::uint8_t> frame, std::string& bytes, std::string& error) {
  return pngfile::EncodePalettePng(platform::kScreenWidth, platform::kScreenHeight, frame,
                                   platform::kVgaPalette, bytes, error);
}

bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error) {
  std::string bytes, reason;
  // Encoding comes first, so a frame that cannot be encoded leaves the file at path untouched;
  // reason comes from whichever step failed.
  if (!ScreenshotPng(frame, bytes, reason) || !WriteWholeFile(path, bytes, reason)) {
    error = "cannot write " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace frontend

// Whole-file reads and writes, screenshots, and dated names that overwrite nothing.
#include "frontend/files.h"

#include <sys/stat.h>

#include <cerrno>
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

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  // Only a file of our own is removed when it could not be written whole,
  // never a device such as /dev/stdout.
  struct stat st {};
  const bool regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    reason = std::strerror(error);
    if (regular) std::remove(path.c_str());  // a cut file would pass for a whole one
  }
  return ok;
}

bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error) {
  return pngfile::WritePalettePng(path, platform::kScreenWidth, platform::kScreenHeight, frame,
                                  platform::kVgaPalette, error);
}

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string FreshDatedName(const std::string& prefix, const platform::DateTime& t,
                           std::initializer_list<const char*> extensions) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  const std::string base = prefix + "-" + stamp;
  std::string name = base;
  auto taken = [&] {
    for (const char* ext : extensions) {
      if (Exists(name + ext)) return true;
    }
    return false;
  };
  for (int n = 2; taken(); ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace frontend

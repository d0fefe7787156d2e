#include "frontend/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "platform/palette.h"
#include "pngfile/pngfile.h"

namespace frontend {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (file != stdin) std::fclose(file);
  if (failed) reason = std::strerror(error);
  return !failed;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) reason = std::strerror(error);
  return ok;
}

bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error) {
  return pngfile::WritePalettePng(path, platform::kScreenWidth, platform::kScreenHeight, frame,
                                  platform::kVgaPalette, error);
}

namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string FreshDatedName(const std::string& prefix, const platform::DateTime& t,
                           std::initializer_list<const char*> extensions) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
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

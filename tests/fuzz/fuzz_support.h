// What every harness shares: the program's rounding mode, fuzz bytes in an
// array of exactly their size (so a read past the end is caught), and a
// property check that stops the run with the failed condition.
#pragma once

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "platform/arith.h"

namespace fuzz {

// The harnesses compute as the program's run does, in the machine's rounding.
inline void StartAsTheProgram() { static const platform::MachineRounding rounding; }

// A heap array of exactly size bytes, without a terminating NUL.
class ExactBytes {
 public:
  ExactBytes(const std::uint8_t* data, std::size_t size) : bytes_(new char[size]), size_(size) {
    if (data && size) std::memcpy(bytes_.get(), data, size);
  }
  std::span<const char> View() const { return {bytes_.get(), size_}; }
  std::span<char> Writable() { return {bytes_.get(), size_}; }
  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

[[noreturn]] inline void Fail(const char* condition, const char* file, int line,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n%s\n", file, line, condition, detail.c_str());
  std::abort();
}

// Printable form of bytes for a failure message.
inline std::string Shown(std::span<const char> bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out + "\"";
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                         \
  do {                                                                        \
    if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__, (detail)); \
  } while (0)

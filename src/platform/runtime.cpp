#include "platform/runtime.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/machine.h"

namespace platform {

namespace {

void Out(const char* bytes, std::size_t count) {
  Machine& m = Current();
  ConsoleWrite(m, bytes, count);
  m.console.wroteSinceLineEnd = true;
}

void Padded(const char* text, std::size_t length, std::uint16_t width) {
  for (std::size_t i = length; i < width; ++i) Out(" ", 1);
  Out(text, length);
}

// printf rounds in the current rounding mode; the number services round to
// nearest, so they format in that mode and put the program's mode back.
template <typename... Args>
int FormatNearest(char* out, std::size_t size, const char* format, Args... args) {
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const int n = std::snprintf(out, size, format, args...);
  std::fesetround(saved);
  return n;
}

}  // namespace

void WriteText(ConstText text) { Out(text.data(), TextLength(text)); }

void WriteLineEnd() {
  Machine& m = Current();
  ConsoleWrite(m, "\r\n", 2);
  m.console.wroteSinceLineEnd = false;
}

void WriteLong(std::int32_t value, std::uint16_t width) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  Padded(text, n, width);
}

void WriteRealFixed(double value, std::uint16_t decimals, std::uint16_t width) {
  char text[400];
  if (!std::isfinite(value)) {
    Padded(std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf"),
           std::isnan(value) ? 3 : (value < 0 ? 4 : 3), width);
    return;
  }
  const int n = FormatNearest(text, sizeof text, "%.*f", static_cast<int>(decimals), value);
  Padded(text, static_cast<std::size_t>(n) < sizeof text ? n : sizeof text - 1, width);
}

void WriteRealFloat(double value, std::uint16_t digits, std::uint16_t width) {
  char text[64];
  if (!std::isfinite(value)) {
    WriteRealFixed(value, 0, width);
    return;
  }
  const int fraction = digits > 1 ? digits - 1 : 0;
  char raw[64];
  FormatNearest(raw, sizeof raw, "%.*E", fraction > 30 ? 30 : fraction, value);
  // printf gives "d.dddE+XX"; the service writes a blank for a positive
  // sign and the exponent without leading zeros.
  char* e = std::strchr(raw, 'E');
  int exponent = std::atoi(e + 1);
  *e = '\0';
  const char* mantissa = raw[0] == '-' ? raw + 1 : raw;
  const int n = std::snprintf(text, sizeof text, "%c%sE%c%d", value < 0 ? '-' : ' ',
                              mantissa, exponent < 0 ? '-' : '+', std::abs(exponent));
  Padded(text, n, width);
}

void ReadTextLine(Text buffer) {
  Machine& m = Current();
  if (!m.console.wroteSinceLineEnd) ConsoleWrite(m, "?", 1);
  const std::size_t limit = buffer.size() < 81 ? buffer.size() : 81;
  char line[81];
  std::size_t length = 0;
  auto eraseLast = [&]() {
    if (length == 0) return;
    // The last character is double-byte when its first byte is a lead byte
    // that starts a character (scan from the start to know).
    std::size_t start = 0, last = 0;
    while (start < length) {
      last = start;
      start += IsLeadByte(static_cast<std::uint8_t>(line[start])) ? 2 : 1;
    }
    const std::size_t width = length - last;
    for (std::size_t i = 0; i < width; ++i) ConsoleWrite(m, "\b \b", 3);
    length = last;
  };
  for (;;) {
    const std::uint8_t ch = ConsoleReadChar();
    if (ch == '\r') break;
    if (ch == 0) {
      ConsoleReadChar();  // extended keys do not edit the line
      continue;
    }
    if (ch == '\b') {
      eraseLast();
      continue;
    }
    if (ch == 0x1B) {
      while (length > 0) eraseLast();
      continue;
    }
    if (ch < 0x20 && ch != '\t') continue;
    if (IsLeadByte(ch)) {
      const std::uint8_t second = ConsoleReadChar();
      if (length + 2 > limit) {
        ConsoleWrite(m, "\a", 1);
        continue;
      }
      line[length++] = static_cast<char>(ch);
      line[length++] = static_cast<char>(second);
      ConsoleWrite(m, &line[length - 2], 2);
      continue;
    }
    if (length + 1 > limit) {
      ConsoleWrite(m, "\a", 1);
      continue;
    }
    line[length++] = static_cast<char>(ch);
    ConsoleWrite(m, &line[length - 1], 1);
  }
  std::memcpy(buffer.data(), line, length);
  if (length < buffer.size()) buffer[length] = '\0';
  ConsoleWrite(m, "\r\n", 2);
  m.console.wroteSinceLineEnd = false;
}

namespace {

// Both kinds of read share the key queue and the pending scan code.
bool AnyKey(Machine& m) { return m.scanPending || !m.keys.empty(); }

bool CheckKey() {
  Machine& m = Current();
  if (AnyKey(m)) return true;
  if (m.host) m.host->IdleCheck(m);
  return AnyKey(m);
}

std::uint8_t ReadKey() {
  Machine& m = Current();
  while (!AnyKey(m)) {
    if (!m.host) throw ProgramStop{1};
    m.host->WaitForKey(m);
  }
  if (m.scanPending) {
    m.scanPending = false;
    return m.pendingScan;
  }
  const Key key = m.keys.front();
  m.keys.pop_front();
  if (key.ch == 0) {
    m.scanPending = true;
    m.pendingScan = key.scan;
  }
  return key.ch;
}

}  // namespace

bool KeyWaiting() { return CheckKey(); }
std::uint8_t ReadKeyCode() { return ReadKey(); }
bool ConsoleCharWaiting() { return CheckKey(); }
std::uint8_t ConsoleReadChar() { return ReadKey(); }

void StopProgram() { throw ProgramStop{0}; }

void ToneStart(std::uint32_t hz) {
  if (Machine& m = Current(); m.host) m.host->ToneStart(hz);
}

void ToneStop() {
  if (Machine& m = Current(); m.host) m.host->ToneStop();
}

void WaitMilliseconds(std::uint32_t ms) {
  if (Machine& m = Current(); m.host) m.host->Sleep(m, ms);
}

}  // namespace platform

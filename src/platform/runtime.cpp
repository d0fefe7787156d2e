// Run-time services: console output of numbers and texts, line input, keys, waits, stop.
#include "platform/runtime.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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

// The exact decimal digits of |value| (a finite double has at most 1074
// fraction digits, so nothing is rounded), with the count of integer digits.
struct Decimal {
  std::string digits;
  std::size_t point = 0;
};

Decimal ExactDecimal(double value) {
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  // A double m * 2^(k - 53) (m odd or zero) has 53 - k decimals at most:
  // asking for just those keeps every digit and spares printf the rest.
  int k = 0;
  std::frexp(value, &k);
  const int precision = std::clamp(53 - k, 0, 1100);
  char text[1500];
  const int n = std::snprintf(text, sizeof text, "%#.*f", precision, std::fabs(value));  // # keeps the point
  std::fesetround(saved);
  Decimal d;
  const std::string_view all(text, static_cast<std::size_t>(n));
  d.point = all.find('.');
  d.digits.assign(all.substr(0, d.point));
  d.digits.append(all.substr(d.point + 1));
  return d;
}

// Keeps the first `keep` digits, rounded half away from zero as the number
// services promise (whatever the rounding mode). Returns TRUE when a carry
// added a digit in front.
bool RoundDigits(std::string& digits, std::size_t keep) {
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  const bool up = keep < digits.size() && digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return false;
  for (std::size_t i = keep; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

const char* NonFinite(double value) {
  return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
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
  if (!std::isfinite(value)) {
    const char* text = NonFinite(value);
    Padded(text, std::strlen(text), width);
    return;
  }
  Decimal d = ExactDecimal(value);
  if (RoundDigits(d.digits, d.point + decimals)) ++d.point;
  std::string text = value < 0 ? "-" : "";
  // Integer digits without leading zeros, but at least one.
  std::size_t first = 0;
  while (first + 1 < d.point && d.digits[first] == '0') ++first;
  text.append(d.digits, first, d.point - first);
  if (decimals > 0) {
    text += '.';
    text.append(d.digits, d.point, decimals);
  }
  Padded(text.data(), text.size(), width);
}

void WriteRealFloat(double value, std::uint16_t digits, std::uint16_t width) {
  if (!std::isfinite(value)) {
    const char* text = NonFinite(value);
    Padded(text, std::strlen(text), width);
    return;
  }
  const std::size_t significant = digits > 1 ? digits : 1;
  Decimal d = ExactDecimal(value);
  const std::size_t lead = d.digits.find_first_not_of('0');
  long exponent = 0;
  std::string mantissa;
  if (lead == std::string::npos) {
    mantissa.assign(significant, '0');
  } else {
    mantissa = d.digits.substr(lead);
    exponent = static_cast<long>(d.point) - static_cast<long>(lead) - 1;
    if (RoundDigits(mantissa, significant)) {
      mantissa.pop_back();
      ++exponent;
    }
  }
  std::string text(1, value < 0 ? '-' : ' ');
  text += mantissa[0];
  text += '.';
  text.append(mantissa, 1);
  text += exponent < 0 ? "E-" : "E+";
  text += std::to_string(exponent < 0 ? -exponent : exponent);
  Padded(text.data(), text.size(), width);
}

void ReadTextLine(Text buffer) {
  Machine& m = Current();
  if (!m.console.wroteSinceLineEnd) ConsoleWrite(m, "?", 1);
  const std::size_t bufferLimit = buffer.size() < 81 ? buffer.size() : 81;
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
  // The echo stays on its row, so Backspace always finds what it erases.
  const std::size_t rowRoom =
      m.console.column < kTextColumns - 1 ? kTextColumns - 1 - m.console.column : 0;
  const std::size_t limit = std::min(bufferLimit, rowRoom);
  // A key read but not yet used (the one after a first byte without its
  // second), 0 when none.
  std::uint8_t next = 0;
  for (;;) {
    const std::uint8_t ch = next != 0 ? next : ConsoleReadChar();
    next = 0;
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
    if (IsLeadByte(ch)) {
      const std::uint8_t second = ConsoleReadChar();
      if (second < 0x40 || second > 0xFC || second == 0x7F) {
        // Not a second byte: the first goes, the key acts as itself (an
        // extended key whole).
        next = second;
        if (second == 0) ConsoleReadChar();
        continue;
      }
      if (length + 2 > limit) {
        ConsoleWrite(m, "\a", 1);
        continue;
      }
      line[length++] = static_cast<char>(ch);
      line[length++] = static_cast<char>(second);
      ConsoleWrite(m, &line[length - 2], 2);
      continue;
    }
    // What the line holds is what it shows: bytes that draw nothing (Tab,
    // DEL and the other control bytes, bytes without a character) stay out.
    if (!((ch >= 0x20 && ch < 0x7F) || (ch >= 0xA1 && ch <= 0xDF))) continue;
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
std::uint8_t ConsolePeekChar() {
  const Machine& m = Current();
  if (m.scanPending) return m.pendingScan;
  return m.keys.empty() ? 0 : m.keys.front().ch;
}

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

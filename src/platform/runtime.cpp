// Run-time services: console output of numbers and texts, line input, keys, waits, stop.
#include "platform/runtime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/arith.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/sjis_bytes.h"
#include "platform/wide.h"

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
// fraction digits, so nothing is rounded), with the count of integer digits,
// in integer arithmetic: m 2^-k is m 5^k / 10^k.
struct Decimal {
  std::string digits;
  std::size_t point = 0;
};

// A natural number in base 2^32, least significant limb first; big enough
// for 2^1024 and for 2^53 5^1074.
class Natural {
 public:
  explicit Natural(std::uint64_t v) {
    limbs_[0] = static_cast<std::uint32_t>(v);
    limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    size_ = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
  }
  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }
  void ShiftLeft(int bits) {
    for (; bits >= 31; bits -= 31) Multiply(0x80000000u);
    if (bits > 0) Multiply(std::uint32_t{1} << bits);
  }
  // Divides by 10^9 and returns the remainder.
  std::uint32_t DivideByBillion() {
    std::uint64_t rest = 0;
    for (int i = size_; i-- > 0;) {
      const std::uint64_t t = rest << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(t / 1000000000u);
      rest = t % 1000000000u;
    }
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    return static_cast<std::uint32_t>(rest);
  }
  bool IsZero() const { return size_ == 0; }
  std::string Digits() {
    std::string out;
    while (!IsZero()) {
      std::uint32_t chunk = DivideByBillion();
      for (int i = 0; i < 9; ++i) {
        out.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
      }
    }
    while (!out.empty() && out.back() == '0') out.pop_back();
    return std::string(out.rbegin(), out.rend());
  }

 private:
  std::uint32_t limbs_[90] = {};
  int size_ = 0;
};

// |value| as m 2^exponent with m a 53-bit whole number.
void Split(double value, std::uint64_t& m, int& exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  const int be = static_cast<int>((bits >> 52) & 0x7FF);
  m = bits & ((std::uint64_t{1} << 52) - 1);
  if (be == 0) {
    exponent = -1074;
  } else {
    m |= std::uint64_t{1} << 52;
    exponent = be - 1075;
  }
}

Decimal ExactDecimal(double value) {
  std::uint64_t m;
  int exponent;
  Split(value, m, exponent);
  Natural n(m);
  Decimal d;
  if (exponent >= 0) {
    n.ShiftLeft(exponent);
    d.digits = n.Digits();
    d.point = d.digits.size();
  } else {
    int k = -exponent;
    for (int i = 0; i < k / 13; ++i) n.Multiply(1220703125u);  // 5^13
    for (int i = 0; i < k % 13; ++i) n.Multiply(5);
    d.digits = n.Digits();
    // Fraction digits: exactly k of them, zeros in front where needed.
    if (d.digits.size() < static_cast<std::size_t>(k) + 1) {
      d.digits = std::string(static_cast<std::size_t>(k) + 1 - d.digits.size(), '0') + d.digits;
    }
    d.point = d.digits.size() - static_cast<std::size_t>(k);
  }
  if (d.digits.empty()) {
    d.digits.assign(1, '0');
    d.point = 1;
  }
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

// A value that is not a finite number is written as NaN, Inf or -Inf.
const char* NonFiniteText(double value) {
  return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
}
// FALSE (and nothing written) for a finite value.
bool WroteNonFinite(double value, std::uint16_t width) {
  if (std::isfinite(value)) return false;
  const char* text = NonFiniteText(value);
  Padded(text, std::strlen(text), width);
  return true;
}

// Right-aligned in width, never cut.
std::string PaddedText(std::string text, std::uint16_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

void WriteText(ConstText text) { Out(text.data(), TextLength(text)); }

void WriteLineEnd() {
  Machine& m = Current();
  ConsoleWrite(m, "\r\n", 2);
  m.console.wroteSinceLineEnd = false;
}

void WriteLong(std::int32_t value, std::uint16_t width) {
  // The digits by integer division, last first (a Draw writes one on every
  // period).
  char text[12];
  std::size_t first = sizeof text;
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : value;
  do {
    text[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text[--first] = '-';
  Padded(text + first, sizeof text - first, width);
}

namespace {

// The text of a finite value of at most 2^63 (its 53-bit mantissa shifted by
// at most 10) with up to 19 decimals, without padding, into out; its length,
// or 0 for any other value. No allocation: the Draw writes two numbers a
// period.
std::size_t ShortFixedText(double value, std::uint16_t decimals, char (&out)[kShortFixedSize]) {
  if (!std::isfinite(value) || decimals > 19) return 0;
  std::uint64_t m;
  int exponent;
  Split(value, m, exponent);
  if (exponent > 10) return 0;
  // |value| 10^decimals rounded half away from zero fits 128 bits.
  static constexpr std::uint64_t kPowers[20] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull,
                                                10000000000000000000ull};
  using wide::U128;
  U128 n = static_cast<U128>(m) * kPowers[decimals];
  if (exponent >= 0) {
    n <<= exponent;
  } else if (-exponent >= 128) {
    n = 0;
  } else {
    n = (n + (static_cast<U128>(1) << (-exponent - 1))) >> -exponent;
  }
  char digits[48];
  std::size_t count = 0;
  // 128-bit division only while the value needs it.
  for (; n > UINT64_MAX; n /= 10) {
    digits[count++] = static_cast<char>('0' + static_cast<int>(n % 10));
  }
  auto low = static_cast<std::uint64_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(low % 10));
    low /= 10;
  } while (low != 0 || count < static_cast<std::size_t>(decimals) + 1);
  std::size_t size = 0;
  if (value < 0) out[size++] = '-';
  while (count > decimals) out[size++] = digits[--count];
  if (decimals > 0) {
    out[size++] = '.';
    while (count > 0) out[size++] = digits[--count];
  }
  return size;
}

}  // namespace

std::string RealFixedText(Real real, std::uint16_t decimals, std::uint16_t width) {
  const double value = real.Double();
  if (!std::isfinite(value)) return PaddedText(NonFiniteText(value), width);
  char fast[kShortFixedSize];
  if (const std::size_t size = ShortFixedText(value, decimals, fast); size != 0) {
    return PaddedText(std::string(fast, size), width);
  }
  std::string text = value < 0 ? "-" : "";
  Decimal d = ExactDecimal(value);
  if (RoundDigits(d.digits, d.point + decimals)) ++d.point;
  // Integer digits without leading zeros, but at least one.
  std::size_t first = 0;
  while (first + 1 < d.point && d.digits[first] == '0') ++first;
  text.append(d.digits, first, d.point - first);
  if (decimals > 0) {
    text += '.';
    text.append(d.digits, d.point, decimals);
  }
  return PaddedText(text, width);
}

std::size_t RealFixedColumns(Real real, std::uint16_t decimals) {
  char fast[kShortFixedSize];
  const std::size_t size = ShortFixedText(real.Double(), decimals, fast);
  return size != 0 ? size : RealFixedText(real, decimals, 0).size();
}

void WriteRealFixed(Real real, std::uint16_t decimals, std::uint16_t width) {
  char fast[kShortFixedSize];
  if (const std::size_t size = ShortFixedText(real.Double(), decimals, fast); size != 0) {
    Padded(fast, size, width);
    return;
  }
  const std::string text = RealFixedText(real, decimals, width);
  Out(text.data(), text.size());
}

void WriteRealFloat(Real real, std::uint16_t digits, std::uint16_t width) {
  const double value = real.Double();
  if (WroteNonFinite(value, width)) return;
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
      if (!IsTrailByte(second)) {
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
    if (!IsShownSingleByte(ch)) continue;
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
  {
    const HostRounding host;
    m.host->IdleCheck(m);
  }
  return AnyKey(m);
}

std::uint8_t ReadKey() {
  Machine& m = Current();
  while (!AnyKey(m)) {
    const HostRounding host;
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
  const HostRounding host;
  Current().host->ToneStart(hz);
}

void ToneStop() {
  const HostRounding host;
  Current().host->ToneStop();
}

void WaitMilliseconds(std::uint32_t ms) {
  Machine& m = Current();
  const HostRounding host;
  m.host->Sleep(m, ms);
}

void ReportProgress(std::uint64_t done, std::uint64_t total) {
  Machine& m = Current();
  const HostRounding host;
  m.host->Progress(m, done, total);
}

bool ConfirmQuit() {
  Machine& m = Current();
  return m.host->ConfirmQuit(m);
}

}  // namespace platform

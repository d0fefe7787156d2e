// Shortest round-trip number text, independent of the C++ library (the
// WebAssembly one has no std::to_chars for doubles).
#include "support/shortest.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shortest {

namespace {

// The value to `digits` significant digits as "d.ddde[+-]x", correctly
// rounded: exact integer arithmetic where the library has it (no printf
// under the machine's rounding mode), printf elsewhere.
std::string Scientific(double value, int digits) {
  char buffer[64];
#ifdef __cpp_lib_to_chars
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                               digits - 1);
  return std::string(buffer, r.ptr);
#else
  const int n = std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
#endif
}

bool ReadBack(const std::string& text, double& back) {
  back = 0;
#ifdef __cpp_lib_to_chars
  const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
  return r.ec == std::errc();
#else
  back = std::strtod(text.c_str(), nullptr);
  return true;
#endif
}

// "d.ddde-x" (a negative value with its sign) laid out as the shorter of the
// fixed and the exponent form, the fixed one on a tie.
std::string Layout(const std::string& scientific) {
  std::string sign, digits;
  std::size_t at = 0;
  if (scientific[0] == '-') {
    sign = "-";
    at = 1;
  }
  const std::size_t e = scientific.find('e', at);
  for (std::size_t i = at; i < e; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int n = static_cast<int>(digits.size());

  std::string fixed;
  if (exponent >= 0) {
    if (exponent + 1 >= n) {
      fixed = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
      fixed.assign(digits, 0, static_cast<std::size_t>(exponent + 1));
      fixed += '.';
      fixed.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
    }
  } else {
    fixed = "0.";
    fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
    fixed += digits;
  }
  std::string exp = digits.substr(0, 1);
  // Appended piece by piece: GCC 12 at -O3 takes "." + a temporary for an
  // overlapping copy (-Wrestrict).
  if (n > 1) {
    exp += '.';
    exp.append(digits, 1, std::string::npos);
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  exp += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) exp += '0';
  exp += std::to_string(magnitude);
  return sign + (exp.size() < fixed.size() ? exp : fixed);
}

// A value's significant digits as an integer and the exponent of the
// first one, from a scientific text "d.ddde[+-]x".
struct Digits {
  unsigned long long k = 0;
  int count = 0;
  int exponent = 0;
};
Digits DigitsOf(const std::string& scientific) {
  Digits d;
  const std::size_t at = scientific[0] == '-' ? 1 : 0;
  const std::size_t e = scientific.find('e', at);
  for (std::size_t i = at; i < e; ++i) {
    if (scientific[i] == '.') continue;
    d.k = d.k * 10 + static_cast<unsigned>(scientific[i] - '0');
    ++d.count;
  }
  d.exponent = std::atoi(scientific.c_str() + e + 1);
  return d;
}
std::string ScientificOf(bool negative, unsigned long long k, int exponent) {
  const std::string digits = std::to_string(k);
  std::string text = negative ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1, std::string::npos);
  }
  return text + "e" + std::to_string(exponent);
}

}  // namespace

std::string TextFor(double value, bool (*read)(const std::string& text, double& back)) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const auto readsBack = [&](const std::string& text) {
    double back = 0;
    return read(text, back) && back == value;
  };
  for (int digits = 1; digits <= 17; ++digits) {
    const std::string text = Layout(Scientific(value, digits));
    if (readsBack(text)) return text;
  }
  // The nearest 17 digits read back through any reader that rounds to
  // nearest. One that rounds otherwise (the form's truncates at every
  // step) may take the value only from digits some way off the nearest
  // ones. Its reading grows with the digits of a given length and
  // exponent, so the digits that read as the value are searched for, each
  // length in turn up to the 19 that a 64-bit integer holds.
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  for (int count = 1; count <= 19; ++count) {
    const Digits nearest = DigitsOf(Scientific(value, count));
    if (nearest.count != count) continue;
    unsigned long long low = 1, high = 9;
    for (int i = 1; i < count; ++i) {
      low *= 10;
      high = high * 10 + 9;
    }
    // Far enough for a reader some tens of units in the last place off.
    constexpr unsigned long long kReach = 4096;
    unsigned long long from = nearest.k > low + kReach ? nearest.k - kReach : low;
    unsigned long long to = nearest.k + kReach < high ? nearest.k + kReach : high;
    const auto text = [&](unsigned long long k) {
      return Layout(ScientificOf(negative, k, nearest.exponent));
    };
    const auto below = [&](unsigned long long k) {
      double back = 0;
      return read(text(k), back) && std::fabs(back) < magnitude;
    };
    // The first digits that do not read below the value.
    while (from < to) {
      const unsigned long long mid = from + (to - from) / 2;
      if (below(mid)) {
        from = mid + 1;
      } else {
        to = mid;
      }
    }
    // Digits with trailing zeros lose them, and their reading may step
    // aside: the few after the first are looked at too.
    for (unsigned long long k = from; k < from + 4 && k <= high; ++k) {
      const std::string candidate = text(k);
      if (readsBack(candidate)) return candidate;
    }
  }
  return Layout(Scientific(value, 17));
}

std::string Significant(double value, int digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  return Layout(Scientific(value, digits < 1 ? 1 : digits > 17 ? 17 : digits));
}

std::string Text(double value) { return TextFor(value, ReadBack); }

}  // namespace shortest

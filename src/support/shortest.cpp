// Shortest round-trip number text, independent of the rounding mode and of
// the C++ library (the WebAssembly one has no std::to_chars for doubles).
#include "support/shortest.h"

#include <cfenv>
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

bool ReadsBack(const std::string& text, double value) {
  double back = 0;
#ifdef __cpp_lib_to_chars
  const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
  if (r.ec != std::errc()) return false;
#else
  back = std::strtod(text.c_str(), nullptr);
#endif
  return back == value && std::signbit(back) == std::signbit(value);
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

}  // namespace

std::string TextFor(double value, bool (*readsBack)(const std::string& text, double value)) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  for (int digits = 1; digits < 17; ++digits) {
    const std::string text = Layout(Scientific(value, digits));
    if (readsBack(text, value)) return text;
  }
  return Layout(Scientific(value, 17));
}

std::string Text(double value) {
  // Reading a number back rounds by the current mode (the machine's is
  // toward zero); the shortest text is the one that reads back to nearest.
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  std::string text = TextFor(value, ReadsBack);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return text;
}

}  // namespace shortest

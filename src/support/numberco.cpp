// Typed text to a 16-bit unsigned number in bases 2 to 16.
#include "support/numberco.h"

#include <cstdint>

namespace numberco {

namespace {

// The digit value of c in base, or -1.
int DigitValue(char c, std::uint16_t base) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
  return d >= 0 && d < base ? d : -1;
}

// The text as a signed 32-bit number; FALSE on a syntax error or overflow.
bool ParseLong(platform::ConstText text, std::uint16_t base, std::int32_t& result) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;
  if (i >= size) return false;
  bool neg = false;
  if (text[i] == '-') {
    neg = true;
    ++i;
  } else if (text[i] == '+') {
    ++i;
  }
  while (i < size && text[i] == ' ') ++i;
  if (i >= size) return false;

  constexpr std::int32_t kMax = 2147483647;
  const std::int32_t q = kMax / base;
  const std::int32_t m = kMax % base;
  std::int32_t r = 0;
  bool first = true;
  for (; i < size && text[i] != '\0'; ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return false;
    if (r > q || (r == q && d > m)) return false;
    r = r * base + d;
    first = false;
  }
  if (first) return false;  // no digit at all
  result = neg ? -r : r;
  return true;
}

}  // namespace

void StringToCard(platform::ConstText text, std::uint16_t base, std::uint16_t& value, bool& ok) {
  ok = false;
  if (base < 2 || base > 16) return;
  std::int32_t r = 0;
  if (!ParseLong(text, base, r)) return;
  if (r < 0 || r > 65535) return;
  value = static_cast<std::uint16_t>(r);
  ok = true;
}

}  // namespace numberco

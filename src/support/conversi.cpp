// 16-bit unsigned numbers to right-aligned decimal text.
#include "support/conversi.h"

#include <algorithm>
#include <cstddef>

namespace conversi {

void CardToString(std::uint16_t n, std::uint16_t width, platform::Text text) {
  char digits[5];  // least significant first
  std::size_t k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n = static_cast<std::uint16_t>(n / 10);
  } while (n != 0);

  const std::size_t capacity = text.size();
  const std::size_t field = std::min<std::size_t>(width, capacity);
  k = std::min(k, capacity);  // only the least significant digits fit

  std::size_t at = 0;
  for (std::size_t b = k; b < field; ++b) text[at++] = ' ';
  while (k > 0) text[at++] = digits[--k];
  if (at < capacity) text[at] = '\0';
}

}  // namespace conversi

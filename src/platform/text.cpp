// Fixed-size byte texts: copy, slice, join, delete and number text, cut to the capacity.
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

std::size_t TextLength(ConstText text) {
  if (text.empty()) return 0;  // memchr must not see a null pointer
  const void* nul = std::memchr(text.data(), 0, text.size());
  return nul ? static_cast<const char*>(nul) - text.data() : text.size();
}

namespace {
// Copies n bytes to dst[at..], cut to the capacity; returns the new length.
std::size_t Put(Text dst, std::size_t at, const char* src, std::size_t n) {
  if (at >= dst.size()) return at;
  n = std::min(n, dst.size() - at);
  if (n == 0) return at;
  std::memmove(dst.data() + at, src, n);
  return at + n;
}
void Terminate(Text dst, std::size_t len) {
  if (len < dst.size()) dst[len] = '\0';
}
}  // namespace

void TextCopy(ConstText src, Text dst) { Terminate(dst, Put(dst, 0, src.data(), TextLength(src))); }

void TextSlice(ConstText src, std::size_t pos, std::size_t count, Text dst) {
  const std::size_t len = TextLength(src);
  std::size_t n = 0;
  if (pos < len) n = std::min(count, len - pos);
  Terminate(dst, Put(dst, 0, src.data() + std::min(pos, len), n));
}

void TextConcat(ConstText a, ConstText b, Text dst) {
  // b may overlap dst (for example TextConcat(x, x, x)): keep what of it
  // can fit before a is written.
  const std::size_t lenA = TextLength(a);
  const std::string tail(b.data(), std::min(TextLength(b), dst.size()));
  std::size_t len = Put(dst, 0, a.data(), lenA);
  len = Put(dst, len, tail.data(), tail.size());
  Terminate(dst, len);
}

void TextDelete(Text text, std::size_t pos, std::size_t count) {
  const std::size_t len = TextLength(text);
  if (pos >= len) return;
  count = std::min(count, len - pos);
  std::memmove(text.data() + pos, text.data() + pos + count, len - pos - count);
  Terminate(text, len - count);
}

bool LongToText(std::int32_t value, std::uint16_t base, Text dst) {
  if (!dst.empty()) dst[0] = '\0';
  if (base < 2 || base > 16) return false;
  char digits[40];
  std::size_t n = 0;
  // Work in 64 bits so that the most negative value has a magnitude.
  std::int64_t v = value;
  const bool neg = v < 0;
  if (neg) v = -v;
  do {
    digits[n++] = "0123456789ABCDEF"[v % base];
    v /= base;
  } while (v != 0);
  const std::size_t need = n + (neg ? 1 : 0);
  if (need > dst.size()) return false;
  std::size_t at = 0;
  if (neg) dst[at++] = '-';
  while (n > 0) dst[at++] = digits[--n];
  Terminate(dst, at);
  return true;
}

}  // namespace platform

// Real numbers to fixed-width text and typed text back to real numbers.
#include "support/realconv.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace realconv {

using platform::Extended;
using platform::Real;

namespace {

// The working value and the rounding term stay in the floating-point unit
// (extended, never stored as REALs): stored as doubles, the truncating
// arithmetic would drop the rounding of an exact half (0.125 to two
// decimals would give 0.12).

// Half a unit of the last shown digit, nudged up by one part in 2^52 so
// that a value just below a half still rounds up under toward-zero
// arithmetic.
constexpr double kHalfUp = 0.5;
constexpr double kNudge = 1.0000000000000002;  // 1 + 2^-52

// 10^-count, divided down from 1.0 the way the rounding expects it.
Extended NegativePowerOfTen(int count) {
  Extended p = 1.0;
  for (int i = 0; i < count; ++i) p = p / 10.0;
  return p;
}

// Takes the integer part of a as the next digit and leaves the rest.
char TakeDigit(Extended& a) {
  int d = static_cast<int>(TruncInt64(a));
  d = std::clamp(d, 0, 9);
  a = a - d;
  return static_cast<char>('0' + d);
}

}  // namespace

void RealToString(Real value, std::int16_t digits, std::uint16_t width, platform::Text text,
                  bool& ok) {
  ok = false;
  std::fill(text.begin(), text.end(), '\0');

  std::uint64_t bits;
  const double stored = value.Double();
  std::memcpy(&bits, &stored, 8);
  const auto exponentBits = static_cast<unsigned>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponentBits == 0x7FF) return;               // infinity or NaN
  if (exponentBits == 0 && fraction != 0) return;  // denormal

  const bool fixed = digits >= 0;
  const int decimals = std::abs(static_cast<int>(digits));
  const bool neg = value < 0.0;
  Extended a = neg ? -value : Extended(value);

  // One position for the sign is counted whether or not there is one.
  long need = decimals + 2;
  if (digits != 0) need += 1;
  if (!fixed) need += 5;

  if (fixed) a = a + NegativePowerOfTen(decimals) * kHalfUp * kNudge;

  int e = 0;
  while (a >= 10.0) {
    a = a / 10.0;
    ++e;
  }

  const long k = fixed ? e : 0;
  const std::size_t capacity = text.size();
  if (static_cast<unsigned long>(need + k) > capacity || need + k > width) return;
  std::size_t field = std::min<std::size_t>(width, capacity);

  if (!fixed && a != 0.0) {
    while (a < 1.0) {
      a = a * 10.0;
      --e;
    }
    a = a + NegativePowerOfTen(decimals) * kHalfUp * kNudge;
    if (a >= 10.0) {
      a = a / 10.0;
      ++e;
    }
  }

  std::size_t m = 0;
  if (neg) text[m++] = '-';
  text[m++] = TakeDigit(a);
  for (long i = 0; i < k; ++i) {
    a = a * 10.0;
    text[m++] = TakeDigit(a);
  }
  if (decimals > 0) {
    text[m++] = '.';
    for (int i = 0; i < decimals; ++i) {
      a = a * 10.0;
      text[m++] = TakeDigit(a);
    }
  }
  if (!fixed) {
    text[m++] = 'E';
    text[m++] = e >= 0 ? '+' : '-';
    const int x = std::abs(e);
    text[m++] = static_cast<char>('0' + x / 100 % 10);
    text[m++] = static_cast<char>('0' + x / 10 % 10);
    text[m++] = static_cast<char>('0' + x % 10);
  }

  if (field > m) {
    const std::size_t shift = field - m;
    std::copy_backward(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(m),
                       text.begin() + static_cast<std::ptrdiff_t>(field));
    std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(shift), ' ');
  }
  ok = true;
}

namespace {

enum Class { kSign, kPoint, kExp, kDigit, kBlank, kLow, kOther };

Class Classify(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c == '+' || c == '-') return kSign;
  if (c == '.') return kPoint;
  if (c == 'E' || c == 'e') return kExp;
  if (c >= '0' && c <= '9') return kDigit;
  if (c == ' ') return kBlank;
  if (u <= 0x20) return kLow;
  return kOther;
}

constexpr int kFail = -1;
constexpr int kEnd = -2;
constexpr int kStay = -3;

// Next state for each state (rows) and byte class (columns).
constexpr int kNext[8][7] = {
    //  sign   point  exp    digit  blank  low    other
    {1, 3, 5, 2, kStay, kFail, kFail},                // 0 nothing yet
    {kFail, 3, 5, 2, kFail, kFail, kFail},            // 1 mantissa sign read
    {kFail, 3, 5, kStay, kEnd, kEnd, kFail},          // 2 integer digits
    {kFail, kFail, 5, 4, kEnd, kEnd, kFail},          // 3 point read
    {kFail, kFail, 5, kStay, kEnd, kEnd, kFail},      // 4 fraction digits
    {6, kFail, kFail, 7, kFail, kFail, kFail},        // 5 exponent mark read
    {kFail, kFail, kFail, 7, kFail, kFail, kFail},    // 6 exponent sign read
    {kFail, kFail, kFail, kStay, kEnd, kEnd, kFail},  // 7 exponent digits
};

}  // namespace

void StringToReal(platform::ConstText text, double& value, bool& ok) {
  value = 0.0;
  ok = false;
  auto at = [&text](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

  bool mantissaNeg = false;
  bool exponentNeg = false;
  long f = 0;  // digits after the point
  long s = 0;  // significant mantissa digits
  long x = 0;  // exponent digits so far
  bool exponentDigitSeen = false;

  int state = 0;
  std::size_t i = 0;
  for (;; ++i) {
    const char c = at(i);
    const Class cls = Classify(c);
    int next = kNext[state][cls];
    if (next == kFail) return;
    if (next == kEnd) break;
    if (next == kStay) next = state;

    if (cls == kSign) {
      if (state == 0) mantissaNeg = c == '-';
      if (state == 5) exponentNeg = c == '-';
    } else if (cls == kDigit) {
      const int d = c - '0';
      if (state <= 4) {
        if (state == 3 || state == 4) ++f;
        if (s > 0 || d != 0) ++s;
      } else if (!exponentDigitSeen) {
        exponentDigitSeen = true;
        if (s == 0) s = 1;
        x = d;
      } else {
        const long t = x * 10 + d;
        if (!exponentNeg && t - f + s > 308) return;
        if (exponentNeg && -t - f + s < -306) return;
        x = t;
      }
    }
    state = next;
  }

  const long e = (exponentNeg ? -x : x) - f;

  // The mantissa digits again, up to the byte that ended the scan or the
  // exponent mark.
  Real m = 0.0;
  bool mantissaDigit = false;
  bool stoppedAtMark = false;
  for (std::size_t j = 0; j <= i; ++j) {
    const char c = at(j);
    if (c >= '0' && c <= '9') {
      m = m * 10 + (c - '0');
      mantissaDigit = true;
    }
    if (c == 'E' || c == 'e') {
      stoppedAtMark = true;
      break;
    }
  }
  // A missing mantissa counts as 1 ("E5", "-E2"); "5.E3" keeps its 5.
  if (stoppedAtMark && !mantissaDigit) m = 1.0;

  if (e < 0) {
    for (long n = 0; n < -e; ++n) m = m / 10.0;
  } else {
    for (long n = 0; n < e; ++n) m = m * 10.0;
  }
  if (mantissaNeg) m = -m;
  value = m.Double();
  ok = true;
}

}  // namespace realconv

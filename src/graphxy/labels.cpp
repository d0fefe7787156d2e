// Tick-label texts.
#include <cstdint>

#include "graphxy/graphxy.h"
#include "graphxy/internal.h"
#include "platform/text.h"
#include "support/conversi.h"
#include "support/realconv.h"
#include "textscreen/ibmscree.h"

namespace graphxy {

using detail::Extended;
using detail::TruncToInt32;

namespace {

void Clear(platform::Text text) {
  for (char& c : text) c = '\0';
}

void Append(platform::Text text, platform::ConstText tail) {
  platform::TextConcat(text, tail, text);
}

// Digits of a magnitude, without blanks or leading zeros.
void Digits(std::uint64_t n, platform::Text text) {
  char digits[24];
  std::size_t k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  char out[24];
  for (std::size_t i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
  out[k] = '\0';
  platform::TextCopy(out, text);
}

void TrimLeadingBlanks(platform::Text text) {
  while (!text.empty() && text[0] == ' ') platform::TextDelete(text, 0, 1);
}

// Trailing zeros go, but one decimal stays.
void TrimDecimals(platform::Text text) {
  std::size_t n = platform::TextLength(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  if (n > 0 && text[n - 1] == '.') Append(text, "0");
}

// The value in a short exponent form, [-]d[.ddd]E[-]n, with as many
// decimals (up to 4) as the array holds. Only for values the fixed-point
// label cannot show.
void ExponentText(Real value, platform::Text text) {
  Clear(text);
  if (!IsFinite(value) || value == 0.0) return;
  const bool neg = value < 0.0;
  Real a = Abs(value);
  int e = 0;
  while (a >= 10.0) {
    a = a / 10.0;
    ++e;
  }
  while (a < 1.0) {
    a = a * 10.0;
    --e;
  }
  char exponent[8];
  platform::LongToText(e, 10, exponent);
  const std::size_t fixedPart = (neg ? 1 : 0) + 1 + 1 + platform::TextLength(exponent);
  int decimals = 4;
  while (decimals > 0 && fixedPart + 1 + static_cast<std::size_t>(decimals) > text.size()) {
    --decimals;
  }
  // Rounding may carry the mantissa to 10: its field is then too narrow.
  char mantissa[16];
  bool ok = false;
  realconv::RealToString(a, static_cast<std::int16_t>(decimals),
                         static_cast<std::uint16_t>(decimals + (decimals > 0 ? 3 : 2)), mantissa,
                         ok);
  if (!ok) {
    a = a / 10.0;
    ++e;
    platform::LongToText(e, 10, exponent);
    realconv::RealToString(a, static_cast<std::int16_t>(decimals),
                           static_cast<std::uint16_t>(decimals + (decimals > 0 ? 3 : 2)), mantissa,
                           ok);
  }
  TrimLeadingBlanks(mantissa);
  if (decimals > 0) {
    std::size_t n = platform::TextLength(mantissa);
    while (n > 0 && mantissa[n - 1] == '0') mantissa[--n] = '\0';
    if (n > 0 && mantissa[n - 1] == '.') mantissa[--n] = '\0';
  }
  if (neg) platform::TextCopy("-", text);
  Append(text, mantissa);
  Append(text, "E");
  Append(text, exponent);
}

}  // namespace

void IntegerLabelText(Real value, platform::Text text) {
  Clear(text);
  if (!IsFinite(value)) return;
  Real v = value;
  bool kilo = false;
  if (Abs(v) > 32767.0) {
    ibmscree::Beep();
    v = v / 1000.0;
    kilo = true;
  }
  // 1.001: a value just below a whole number counts as that number.
  const Extended scaled = v * 1.001;
  char work[41];
  if (Abs(scaled) < 32768.0) {
    const auto n = static_cast<std::int16_t>(TruncInt64(scaled));
    conversi::CardToString(static_cast<std::uint16_t>(n < 0 ? -n : n), 10, work);
    TrimLeadingBlanks(work);
  } else {
    // Beyond 16 bits: the same rule with more digits where they fit, else
    // the exponent form of the value.
    const bool fits = Abs(scaled) < 1.0e15;
    if (fits) Digits(static_cast<std::uint64_t>(TruncInt64(Abs(scaled))), work);
    const std::size_t need = platform::TextLength(work) + (v < 0.0 ? 1 : 0) + (kilo ? 1 : 0);
    if (!fits || need > text.size()) {
      ExponentText(value, text);
      return;
    }
  }
  if (v < 0.0) {
    platform::TextConcat("-", work, text);
  } else {
    platform::TextCopy(work, text);
  }
  if (kilo) Append(text, "k");
}

bool ScaledIsWhole(Real value, std::uint16_t k) {
  const Real u = Abs(value) * k;
  return u - TruncToInt32(u) < 0.0001;
}

namespace {

// The fixed-point label of v with d decimals in a field of width w, blanks
// and surplus zeros removed; FALSE when it does not fit with its suffix.
bool FixedLabel(Real v, std::int16_t d, std::uint16_t w, std::size_t suffix, platform::Text text) {
  bool ok = false;
  realconv::RealToString(v, d, w, text, ok);
  if (!ok) return false;
  TrimLeadingBlanks(text);
  TrimDecimals(text);
  return platform::TextLength(text) + suffix <= text.size();
}

}  // namespace

void RealLabelText(Real value, std::int16_t milliMode, platform::Text text) {
  Clear(text);
  if (value == 0.0) {
    platform::TextCopy("0", text);
    return;
  }
  if (!IsFinite(value)) return;
  Real v = value;
  bool milli = false;
  if ((milliMode == 2 && Abs(v) < 0.09999) || (milliMode == 3 && Abs(v) < 0.009999)) {
    v = v * 1000.0;
    milli = true;
  }
  std::int16_t d = 5;
  std::uint16_t w = 9;
  if (v >= 99.9) {
    d = 2;
    w = 10;
  } else {
    const std::uint16_t ks[] = {10, 100, 1000, 10000};
    for (std::int16_t i = 0; i < 4; ++i) {
      if (ScaledIsWhole(v, ks[i])) {
        d = static_cast<std::int16_t>(i + 1);
        w = static_cast<std::uint16_t>(5 + i);
        break;
      }
    }
  }
  const std::size_t suffix = milli ? 1 : 0;
  bool shown = FixedLabel(v, d, w, suffix, text);
  // A value its field cannot hold gets the whole array as its field, then
  // fewer decimals (down to one), and last the exponent form.
  const auto whole = static_cast<std::uint16_t>(text.size() < 65535 ? text.size() : 65535);
  for (std::int16_t dd = d; !shown && dd >= 1; --dd) {
    shown = FixedLabel(v, dd, whole, suffix, text);
  }
  if (!shown) {
    ExponentText(value, text);
    return;
  }
  if (milli) Append(text, "m");
}

}  // namespace graphxy

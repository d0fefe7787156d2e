// The number formatters with any value, digits, width and text size:
// RealToString's text fills exactly its field and reads back as the value
// within half a unit of its last digit, a field one wider gives the same
// number; CardToString writes blanks and the low digits that fit;
// LongToText reads back as its value.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/text.h"
#include "support/conversi.h"
#include "support/numberco.h"
#include "support/realconv.h"

namespace {

// Adds the bit pattern to the decimal value, because NaNs with different bits print alike.
std::string Describe(double value, int digits, unsigned width, std::size_t capacity) {
  char text[160];
  std::snprintf(text, sizeof text, "value %.17g (%016llx) digits %d width %u capacity %zu", value,
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), digits, width,
                capacity);
  return text;
}

// Takes any 64-bit pattern as the value, so NaN, infinities and subnormals come up too. Negative
// digits ask for the floating form with an E, others for that many decimals. An accepted text is
// checked for its layout first, then against a field one wider, then by reading it back.
void CheckRealToString(FuzzedDataProvider& in) {
  const double value = std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
  // One draw stays near usable sizes so that many calls succeed; the other covers the whole 16-bit
  // range.
  const int digits = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-24, 24)
                                      : in.ConsumeIntegral<std::int16_t>();
  const unsigned width = in.ConsumeBool() ? in.ConsumeIntegralInRange<unsigned>(0, 400)
                                          : in.ConsumeIntegral<std::uint16_t>();
  const std::size_t capacity = in.ConsumeIntegralInRange<std::size_t>(0, 400);
  const std::string what = Describe(value, digits, width, capacity);

  fuzz::ExactBytes text(nullptr, capacity);
  // The filler makes a byte that the formatter left alone show up in the checks for NUL below.
  std::memset(text.data(), '#', capacity);
  bool ok = false;
  realconv::RealToString(value, static_cast<std::int16_t>(digits),
                         static_cast<std::uint16_t>(width), text.Writable(), ok);
  const std::string_view written(text.data(), platform::TextLength(text.View()));
  if (!ok) {
    // A refusal must clear the whole buffer, not just end the text at its start.
    FUZZ_CHECK(written.empty(), what);
    for (std::size_t i = 0; i < capacity; ++i) FUZZ_CHECK(text.data()[i] == '\0', what);
    return;
  }
  FUZZ_CHECK(std::isfinite(value) && (value == 0.0 || std::fabs(value) >= DBL_MIN), what);
  // The text size caps the width: width 20 in a text of 12 gives a field of 12.
  const std::size_t field = std::min<std::size_t>(width, capacity);
  FUZZ_CHECK(written.size() == field, what + " wrote " + fuzz::Shown(written));
  for (std::size_t i = field; i < capacity; ++i) FUZZ_CHECK(text.data()[i] == '\0', what);
  // A value that is not negative keeps at least one blank in front, and -0.0 counts as such; a
  // negative one may fill the field with its sign.
  const std::size_t first = written.find_first_not_of(' ');
  FUZZ_CHECK(first != std::string_view::npos && (value < 0 || first > 0),
             what + " wrote " + fuzz::Shown(written));

  // One position wider still fits, as the same number with a blank more.
  if (capacity < 400 && width < 0xFFFF) {
    // Width and capacity both grow by one, so the field does too, whichever of them was the limit.
    fuzz::ExactBytes wider(nullptr, capacity + 1);
    bool widerOk = false;
    realconv::RealToString(value, static_cast<std::int16_t>(digits),
                           static_cast<std::uint16_t>(width + 1), wider.Writable(), widerOk);
    // Compared in place: GCC 12 warns (-Wrestrict) on " " + std::string at -O3.
    const std::string_view widerText(wider.data(), field + 1);
    FUZZ_CHECK(widerOk && widerText.front() == ' ' && widerText.substr(1) == written, what);
  }

  double back = 0.0;
  bool backOk = false;
  realconv::StringToReal(text.View(), back, backOk);
  const std::size_t mark = written.find('E');
  if (!backOk) {
    // A floating text beyond the exponents that the reading accepts.
    FUZZ_CHECK(mark != std::string_view::npos &&
                   std::abs(std::atoi(std::string(written.substr(mark + 1)).c_str())) >= 306,
               what + " wrote " + fuzz::Shown(written) + " that does not read back");
    return;
  }
  // A text of more digits than a REAL holds as a whole number is beyond
  // what StringToReal reads (the form and the axes never write one).
  std::size_t significant = 0;
  // Leading zeros do not count: 0.0012 has two significant digits, 1200 has four. Without an E,
  // mark is npos and the whole text is scanned.
  for (char c : written.substr(0, mark)) {
    if ((c >= '1' && c <= '9') || (c == '0' && significant > 0)) ++significant;
  }
  if (significant > 308) return;
  const int decimals = std::abs(digits);
  // The worth of the last digit written: 3 decimals give 0.001, and digits -3 with exponent 5 give
  // 0.001 * 100000 = 100.
  long double unit = std::pow(10.0L, -decimals);
  if (digits < 0) unit *= std::pow(10.0L, std::atoi(std::string(written.substr(mark + 1)).c_str()));
  const long double operations = 2.0L * static_cast<long double>(written.size()) + 16;
  // Half a unit covers the rounding of the text: 2/3 with two decimals is 0.67, off by 0.0033
  // where 0.005 is allowed. The second term allows for rounding errors that grow with the text
  // length, and the last one keeps a floor where the value is so small that a relative error
  // vanishes.
  const long double tolerance = unit * 0.5L * (1 + 1e-9L) +
                                std::fabs(value) * operations * LDBL_EPSILON * 4096.0L +
                                operations * static_cast<long double>(DBL_TRUE_MIN);
  FUZZ_CHECK(std::fabs(static_cast<long double>(back) - value) <= tolerance,
             what + " wrote " + fuzz::Shown(written));
}

// Builds the expected text independently and compares it up to and including its NUL, if there is
// room for one. Bytes after that are not looked at.
void CheckCardToString(FuzzedDataProvider& in) {
  const std::uint16_t n = in.ConsumeIntegral<std::uint16_t>();
  const std::uint16_t width = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint16_t>(0, 60)
                                               : in.ConsumeIntegral<std::uint16_t>();
  const std::size_t capacity = in.ConsumeIntegralInRange<std::size_t>(0, 60);
  const std::string what = "n " + std::to_string(n) + " width " + std::to_string(width) +
                           " capacity " + std::to_string(capacity);
  fuzz::ExactBytes text(nullptr, capacity);
  std::memset(text.data(), '#', capacity);
  conversi::CardToString(n, width, text.Writable());

  std::string digits = std::to_string(n);
  // The low digits are the ones kept: 12345 in a text of 3 is 345.
  if (digits.size() > capacity) digits = digits.substr(digits.size() - capacity);
  const std::size_t field = std::min<std::size_t>(width, capacity);
  // A narrow width never cuts digits: 12345 with width 2 in a text of 10 stays whole, without
  // blanks.
  std::string expected(field > digits.size() ? field - digits.size() : 0, ' ');
  expected += digits;
  if (expected.size() < capacity) expected += '\0';
  FUZZ_CHECK(std::string_view(text.data(), expected.size()) == expected,
             what + " wrote " + fuzz::Shown(std::span<const char>(text.data(), capacity)));
  // Only a number that lost no digits can read back as itself.
  if (std::to_string(n).size() <= capacity) {
    std::uint16_t back = 0;
    bool ok = false;
    numberco::StringToCard(text.View(), 10, back, ok);
    FUZZ_CHECK(ok && back == n, what);
  }
}

void CheckLongToText(FuzzedDataProvider& in) {
  const std::int32_t value = in.ConsumeIntegral<std::int32_t>();
  const std::uint16_t base = in.ConsumeIntegralInRange<std::uint16_t>(2, 16);
  // The longest text, -2147483648 in base 2, is a sign and 32 digits, so the range holds sizes on
  // both sides of it.
  const std::size_t capacity = in.ConsumeIntegralInRange<std::size_t>(0, 40);
  const std::string what = "value " + std::to_string(value) + " base " + std::to_string(base) +
                           " capacity " + std::to_string(capacity);
  fuzz::ExactBytes text(nullptr, capacity);
  std::memset(text.data(), '#', capacity);
  const bool ok = platform::LongToText(value, base, text.Writable());
  const std::string written(text.data(), platform::TextLength(text.View()));
  if (!ok) {
    FUZZ_CHECK(written.empty(), what);
    return;
  }
  char* end = nullptr;
  // strtoll would also take leading blanks, a plus sign and small letters, so these are ruled out
  // separately. Its result is 64 bits wide and does not clamp a number that is too large for
  // value.
  FUZZ_CHECK(std::strtoll(written.c_str(), &end, base) == value && *end == '\0' &&
                 written.find_first_of(" +abcdef") == std::string::npos,
             what + " wrote " + written);
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartAsTheProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // RealToString has the most cases to cover and gets two of the four draws.
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
    case 1: CheckRealToString(in); break;
    case 2: CheckCardToString(in); break;
    default: CheckLongToText(in); break;
  }
  return 0;
}

// StringToReal on typed text: never reads past the array, a failure leaves
// 0.0, an accepted text gives a finite value that the C library's reading
// of the same number confirms within the truncating arithmetic's error.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "support/realconv.h"

namespace {

// The number the scan accepted, rewritten for strtold: the mantissa ("1"
// when only an exponent is given, "0" for a lone point) and the exponent.
// Also counts the digits and powers of ten the conversion works through.
struct Reading {
  std::string text;
  long operations = 0;
  long significant = 0;  // mantissa digits from the first nonzero one
};

Reading Rewrite(std::span<const char> bytes) {
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < bytes.size() ? bytes[k] : '\0'; };
  while (at(i) == ' ') ++i;
  std::string token;
  while (static_cast<unsigned char>(at(i)) > 0x20) token += at(i++);
  Reading r;
  std::string mantissa = token, exponent;
  const std::size_t mark = token.find_first_of("Ee");
  if (mark != std::string::npos) {
    mantissa = token.substr(0, mark);
    exponent = token.substr(mark + 1);
  }
  std::string sign;
  if (!mantissa.empty() && (mantissa[0] == '+' || mantissa[0] == '-')) {
    sign = mantissa.substr(0, 1);
    mantissa.erase(0, 1);
  }
  long digits = 0, fraction = 0;
  const std::size_t point = mantissa.find('.');
  for (std::size_t k = 0; k < mantissa.size(); ++k) {
    if (mantissa[k] >= '0' && mantissa[k] <= '9') {
      ++digits;
      if (r.significant > 0 || mantissa[k] != '0') ++r.significant;
      if (point != std::string::npos && k > point) ++fraction;
    }
  }
  // One character assigned, not a literal: GCC 12 takes the literal's copy
  // for an overlapping one at -O3 (-Wrestrict).
  if (digits == 0) mantissa.assign(1, mark != std::string::npos ? '1' : '0');
  const long power = (exponent.empty() ? 0 : std::strtol(exponent.c_str(), nullptr, 10)) - fraction;
  r.text = sign + mantissa + "e" + (exponent.empty() ? "0" : exponent);
  r.operations = digits + std::labs(power) + 2;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartAsTheProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ExactBytes text(data, size);
  double value = 1.0;
  bool ok = true;
  realconv::StringToReal(text.View(), value, ok);
  const std::string shown = fuzz::Shown(text.View());
  if (!ok) {
    FUZZ_CHECK(value == 0.0 && !std::signbit(value), shown);
    return 0;
  }
  FUZZ_CHECK(std::isfinite(value), shown);

  // The array's end reads as a NUL: the same bytes followed by a NUL and
  // more digits give the same result.
  std::string padded(text.View().data(), size);
  padded += std::string(
      "\0"
      "987",
      4);
  double again = 0.0;
  bool okAgain = false;
  realconv::StringToReal(padded, again, okAgain);
  FUZZ_CHECK(okAgain && std::memcmp(&again, &value, sizeof value) == 0, shown);

  const Reading reading = Rewrite(text.View());
  std::fesetround(FE_TONEAREST);
  const long double exact = std::strtold(reading.text.c_str(), nullptr);
  fuzz::StartAsTheProgram();
  // More mantissa digits than a REAL can hold as a whole number are outside
  // what the conversion promises; the form's lines are far shorter.
  if (reading.significant > 308 || !(std::fabs(exact) <= DBL_MAX)) return 0;
  const long double tolerance = std::fabs(exact) * reading.operations * LDBL_EPSILON * 4096.0L +
                                reading.operations * static_cast<long double>(DBL_TRUE_MIN);
  FUZZ_CHECK(std::fabs(static_cast<long double>(value) - exact) <= tolerance,
             shown + " read as " + std::to_string(value) + ", the C library reads " + reading.text);
  return 0;
}

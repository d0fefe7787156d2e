// StringToCard in every base on typed text: agrees with a plain reading of
// its rules (blanks, one sign, blanks, digits to the end), accepts only
// 0..65535 and leaves the value alone when it refuses.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "support/numberco.h"

namespace {

// Writes value only on success. The text ends at its first NUL or at the end of the span,
// whichever comes first.
bool Expected(std::span<const char> text, unsigned base, std::uint16_t& value) {
  std::size_t i = 0;
  auto end = [&] { return i >= text.size() || text[i] == '\0'; };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return false;
  bool minus = false;
  // Takes one sign at most: in "--5" the second one is no digit and the text is refused.
  if (text[i] == '-' || text[i] == '+') minus = text[i++] == '-';
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return false;
  std::int64_t r = 0;
  bool any = false;
  for (; !end(); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0 || d >= static_cast<int>(base)) return false;
    r = r * base + d;
    // Stopping here also keeps r far from overflowing its 64 bits, however long the text is.
    if (r > 2147483647) return false;
    any = true;
  }
  // Refuses a text of blanks or a sign alone.
  if (!any) return false;
  if (minus) r = -r;
  // The sign is applied first, so "-0" is accepted as 0 and "-1" is refused.
  if (r < 0 || r > 65535) return false;
  value = static_cast<std::uint16_t>(r);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Gives bases 2 to 16.
  const unsigned base = 2 + data[0] % 15;
  fuzz::ExactBytes text(data + 1, size - 1);
  const std::string shown = fuzz::Shown(text.View()) + " base " + std::to_string(base);

  std::uint16_t expected = 0;
  const bool expectOk = Expected(text.View(), base, expected);
  constexpr std::uint16_t kUntouched = 0xA5C3;
  std::uint16_t value = kUntouched;
  // Starts as the wrong answer, so a call that never sets ok fails the check.
  bool ok = !expectOk;
  numberco::StringToCard(text.View(), static_cast<std::uint16_t>(base), value, ok);
  FUZZ_CHECK(ok == expectOk, shown);
  if (ok) {
    FUZZ_CHECK(value == expected, shown + " gave " + std::to_string(value));
  } else {
    FUZZ_CHECK(value == kUntouched, shown);
  }
  return 0;
}

// SplitTaggedNumber on a typed line, with tag and number fields of any
// size: the tag is the line up to its first separator (cut to its field),
// the number text is the rest after blanks (cut to its field), and the
// answer is StringToReal's of that number text.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/text.h"
#include "support/realconv.h"
#include "textscreen/winat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartAsTheProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t tagSize = 1 + data[0] % 48;
  const std::size_t numberSize = 1 + data[1] % 112;
  fuzz::ExactBytes line(data + 2, size - 2);
  fuzz::ExactBytes tag(nullptr, tagSize);
  fuzz::ExactBytes number(nullptr, numberSize);
  std::memset(tag.data(), '#', tagSize);
  std::memset(number.data(), '#', numberSize);
  const std::string shown = fuzz::Shown(line.View()) + " tag field " + std::to_string(tagSize) +
                            ", number field " + std::to_string(numberSize);

  double value = -1.0;
  const bool ok = winat::SplitTaggedNumber(line.View(), tag.Writable(), number.Writable(), value);

  const std::string_view text(line.View().data(), platform::TextLength(line.View()));
  const std::size_t separator = text.find_first_of(":;, ");
  if (text.empty() || separator == std::string_view::npos) {
    FUZZ_CHECK(!ok, shown);
    return 0;
  }
  const std::string_view tagText(tag.View().data(), platform::TextLength(tag.View()));
  FUZZ_CHECK(tagText == text.substr(0, std::min(separator, tagSize)), shown);

  std::size_t k = separator;
  while (k < text.size() && text[k] == ' ') ++k;
  const std::string_view rest = text.substr(k);
  const std::string_view numberText(number.View().data(), platform::TextLength(number.View()));
  FUZZ_CHECK(numberText == rest.substr(0, std::min(rest.size(), numberSize)), shown);

  double expected = 0.0;
  bool expectOk = false;
  realconv::StringToReal(number.View(), expected, expectOk);
  FUZZ_CHECK(ok == expectOk, shown);
  FUZZ_CHECK(ok ? value == expected && std::isfinite(value) : value == 0.0, shown);
  return 0;
}

// The console byte stream (text, Shift-JIS, control bytes, escape
// sequences): the cursor stays on the screen, the pixels are text or
// background, the text grid always decodes to 30 lines of UTF-8, and a
// stream cut in two at any byte draws exactly what it draws whole.
#include <memory>
#include <string>
#include <string_view>

#include "frontend/headless_host.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/encoding.h"
#include "platform/machine.h"

namespace {

struct Screen {
  frontend::HeadlessHost host{{}, {1993, 5, 12, 10, 20, 0, 0}};
  platform::Machine machine;
  Screen() { platform::ResetMachine(machine, &host); }
};

bool ValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = platform::Utf8CharLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0] % size;
  fuzz::ExactBytes stream(data + 1, size - 1);
  const std::string shown = fuzz::Shown(stream.View()) + " cut at " + std::to_string(cut);
  static auto whole = std::make_unique<Screen>();
  static auto parts = std::make_unique<Screen>();
  platform::ResetMachine(whole->machine, &whole->host);
  platform::ResetMachine(parts->machine, &parts->host);

  platform::ConsoleWrite(whole->machine, stream.data(), stream.size());
  const std::size_t first = std::min(cut, stream.size());
  fuzz::ExactBytes head(data + 1, first);
  fuzz::ExactBytes tail(data + 1 + first, stream.size() - first);
  platform::ConsoleWrite(parts->machine, head.data(), head.size());
  platform::ConsoleWrite(parts->machine, tail.data(), tail.size());

  const platform::Machine& m = whole->machine;
  FUZZ_CHECK(m.console.column >= 0 && m.console.column < platform::kTextColumns &&
                 m.console.row >= 0 && m.console.row < platform::kTextRows,
             shown);
  for (std::uint8_t pixel : m.frame)
    FUZZ_CHECK(pixel == 0 || pixel == platform::kTextColour, shown);
  FUZZ_CHECK(m.frame == parts->machine.frame, shown);
  FUZZ_CHECK(m.console.grid == parts->machine.console.grid, shown);
  FUZZ_CHECK(m.console.column == parts->machine.console.column &&
                 m.console.row == parts->machine.console.row,
             shown);

  const std::string grid = platform::TextGridUtf8(m);
  FUZZ_CHECK(ValidUtf8(grid), shown);
  // Every cell shown decodes: no replacement character.
  FUZZ_CHECK(grid.find("\xEF\xBF\xBD") == std::string::npos, shown);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < grid.size();) {
    std::size_t end = grid.find('\n', start);
    if (end == std::string::npos) end = grid.size();
    const std::string_view line(grid.data() + start, end - start);
    FUZZ_CHECK(line.empty() || line.back() != ' ', shown);
    ++lines;
    start = end + 1;
  }
  FUZZ_CHECK(lines == platform::kTextRows, shown + " gave " + std::to_string(lines) + " lines");
  return 0;
}

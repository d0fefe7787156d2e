// The printout renderer on any byte stream: the page is within its bounds
// and holds only black and white dots at a density the renderer knows, a
// stream without ESC leaves the page white, and ink once printed stays: a
// stream's first part renders no dot that the whole stream does not.
#include <algorithm>
#include <string>
#include <string_view>

#include "escp/escp.h"
#include "fuzz_support.h"

namespace {

void CheckPage(const escp::Rendering& r, const std::string& shown) {
  const escp::Page& p = r.page;
  FUZZ_CHECK(p.width >= 1 && p.width <= escp::kMaxDots && p.height >= 1 &&
                 p.height <= escp::kMaxDots,
             shown + " gave " + std::to_string(p.width) + " x " + std::to_string(p.height));
  FUZZ_CHECK(p.dots.size() == static_cast<std::size_t>(p.width) * p.height, shown);
  FUZZ_CHECK(p.dpiY == 180 && (p.dpiX == 90 || p.dpiX == 120 || p.dpiX == 180 || p.dpiX == 360),
             shown + " at " + std::to_string(p.dpiX) + " dpi");
  FUZZ_CHECK(std::all_of(p.dots.begin(), p.dots.end(), [](std::uint8_t d) { return d <= 1; }),
             shown);
  for (const std::string& problem : r.problems) FUZZ_CHECK(!problem.empty(), shown);
}

bool PageCut(const escp::Rendering& r) {
  return std::any_of(r.problems.begin(), r.problems.end(), [](const std::string& p) {
    return p.find("larger than") != std::string::npos;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0] % size;
  fuzz::ExactBytes stream(data + 1, size - 1);
  const std::string_view bytes(stream.data(), stream.size());
  const std::string shown =
      fuzz::Shown(std::span<const char>(bytes.data(), std::min<std::size_t>(bytes.size(), 200)));

  const escp::Rendering whole = escp::Render(bytes);
  CheckPage(whole, shown);
  if (bytes.find('\x1B') == std::string_view::npos) {
    FUZZ_CHECK(std::none_of(whole.page.dots.begin(), whole.page.dots.end(),
                            [](std::uint8_t d) { return d != 0; }),
               shown);
  }

  fuzz::ExactBytes head(data + 1, std::min(cut, bytes.size()));
  const escp::Rendering part = escp::Render(std::string_view(head.data(), head.size()));
  CheckPage(part, shown);
  if (part.page.dpiX != whole.page.dpiX || PageCut(whole) || PageCut(part)) return 0;
  for (int y = 0; y < part.page.height; ++y) {
    for (int x = 0; x < part.page.width; ++x) {
      if (part.page.Black(x, y)) {
        FUZZ_CHECK(whole.page.Black(x, y), shown + " cut at " + std::to_string(cut) + ": dot " +
                                               std::to_string(x) + "," + std::to_string(y) +
                                               " lost");
      }
    }
  }
  return 0;
}

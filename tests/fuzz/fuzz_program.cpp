// The whole program in-process, the way the headless runner drives it,
// with the fuzz bytes as keys: a byte below 20h picks one of the keys that
// move over the form and edit it, any other byte is typed as it is. After
// the run every number of the form is finite and within its item's limits
// and the memo within its 89 bytes, the screen holds only palette colours,
// the text grid decodes to 30 lines of UTF-8, and every print job renders
// cleanly as exactly the screen it printed: its non-black pixels, to the
// right of the margin.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "escp/escp.h"
#include "frontend/headless_host.h"
#include "frontend/run.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/encoding.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "textscreen/winat.h"

namespace {

using platform::Key;
namespace scan = platform::scan;

// Down and Enter come more than once: they reach the menu items.
constexpr Key kControlKeys[32] = {
    {0x0D, 0},         {0, scan::kDown}, {0, scan::kUp},   {0x1B, 0},       {0, scan::kLeft},
    {0, scan::kRight}, {0, scan::kDel},  {0x08, 0},        {0x05, 0},       {0x18, 0},
    {0x13, 0},         {0x04, 0},        {0, scan::kHome}, {0, scan::kEnd}, {0, scan::kPgUp},
    {0, scan::kPgDn},  {0, scan::kIns},  {0, scan::kF1},   {0x09, 0},       {0x0D, 0},
    {0, scan::kDown},  {0x0D, 0},        {0, scan::kDown}, {'E', 0},        {'R', 0},
    {'e', 0},          {0, scan::kDown}, {0x0D, 0},        {0, scan::kUp},  {0x0A, 0},
    {0, 0x44},         {0x00, 0x01},
};

constexpr std::size_t kMaxKeys = 400;

struct PrintedScreen {
  std::string job;
  std::vector<std::uint8_t> frame;
};

// Blanks before the first band: the margin, 18 dots each at 180 dpi.
int MarginDots(const std::string& job) {
  const std::size_t band = job.find("\x1B*");
  if (band == std::string::npos) return 0;
  std::size_t k = band;
  while (k > 0 && job[k - 1] == ' ') --k;
  return static_cast<int>(band - k) * 18;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartAsTheProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<frontend::ScriptKey> keys;
  for (std::size_t i = 0; i < size && keys.size() < kMaxKeys; ++i) {
    frontend::ScriptKey k;
    k.key = data[i] < 0x20 ? kControlKeys[data[i]] : Key{data[i], 0};
    keys.push_back(k);
  }
  const std::string shown =
      fuzz::Shown(std::span<const char>(reinterpret_cast<const char*>(data), size));

  frontend::HeadlessHost host(std::move(keys), {1993, 5, 12, 10, 20, 0, 0});
  static platform::Machine machine;
  std::vector<PrintedScreen> printed;
  host.stdErrSink = [](const char*, std::size_t) {};
  host.printJobSink = [&printed](const std::string& job) {
    printed.push_back({job, std::vector<std::uint8_t>(machine.frame.begin(), machine.frame.end())});
  };
  platform::ResetMachine(machine, &host);
  const frontend::ProgramOutcome outcome = frontend::RunMainProgram(machine);
  FUZZ_CHECK(outcome.status == 0, shown);

  // A rejected input keeps the old value: the form never holds a number
  // outside its item's range, nor a text longer than the line editor keeps.
  const winat::State& form = winat::state;
  for (int i = 0; i <= form.lastItem; ++i) {
    const winat::FormItem& item = form.formItems[i];
    if (item.kind == winat::realItem && !item.menuItem) {
      FUZZ_CHECK(std::isfinite(item.realValue) && item.realValue >= item.realMin &&
                     item.realValue <= item.realMax,
                 shown + ": item " + std::to_string(i) + " holds " +
                     std::to_string(item.realValue));
    }
  }
  FUZZ_CHECK(platform::TextLength(form.formItems[0].text) <= 89, shown);

  FUZZ_CHECK(std::all_of(machine.frame.begin(), machine.frame.end(),
                         [](std::uint8_t p) { return p < 16; }),
             shown);
  const std::string grid = platform::TextGridUtf8(machine);
  // TARVEL_FUZZ_SHOW=1 shows what an input did (for reproducing a finding).
  if (std::getenv("TARVEL_FUZZ_SHOW")) {
    std::fprintf(stderr, "%zu keys, %zu print jobs, %llu ms\n%s", std::min(size, kMaxKeys),
                 printed.size(), static_cast<unsigned long long>(host.ElapsedMs()), grid.c_str());
  }
  FUZZ_CHECK(std::count(grid.begin(), grid.end(), '\n') == platform::kTextRows, shown);
  for (std::string_view rest = grid; !rest.empty();) {
    const std::size_t n = platform::Utf8CharLength(rest);
    FUZZ_CHECK(n != 0, shown);
    rest.remove_prefix(n);
  }
  FUZZ_CHECK(grid.find("\xEF\xBF\xBD") == std::string::npos, shown);

  for (const PrintedScreen& p : printed) {
    const escp::Rendering r = escp::Render(p.job);
    std::string problems;
    for (const std::string& s : r.problems) problems += s + "; ";
    FUZZ_CHECK(r.problems.empty(), shown + ": " + problems);
    const int margin = MarginDots(p.job);
    const int rows = std::min(platform::kScreenHeight, r.page.height);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        const bool lit = p.frame[static_cast<std::size_t>(y) * platform::kScreenWidth + x] != 0;
        FUZZ_CHECK(r.page.Black(x + margin, y) == lit,
                   shown + ": printed pixel " + std::to_string(x) + "," + std::to_string(y));
      }
    }
    // Nothing is printed left of the margin.
    for (int y = 0; y < r.page.height; ++y) {
      for (int x = 0; x < std::min(margin, r.page.width); ++x) {
        FUZZ_CHECK(!r.page.Black(x, y), shown + ": ink in the margin");
      }
    }
  }
  return 0;
}

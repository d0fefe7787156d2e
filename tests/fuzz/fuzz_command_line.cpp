// The command line of tarvel, parsed without running: the bytes are the
// arguments (split at NUL). What is accepted is consistent (no keys
// without --headless, a scale from 1 to 8 only for the window, a real
// date for --clock, a printer destination that names something), a second
// parse of the same words gives the same answer, and a clock text that is
// accepted is written back the same.
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/cli.h"
#include "fuzz_support.h"

namespace {

frontend::ParseOutcome Parse(const std::vector<std::string>& words) {
  // getopt reorders argv: each parse gets a fresh copy of the words.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);
  return frontend::ParseCommandLine(static_cast<int>(copies.size()), argv.data());
}

void CheckClock(const std::string& text) {
  const auto clock = frontend::ParseClock(text);
  if (!clock) return;
  char back[32];
  std::snprintf(back, sizeof back, "%04u-%02u-%02uT%02u:%02u:%02u", clock->year, clock->month,
                clock->day, clock->hour, clock->minute, clock->second);
  FUZZ_CHECK(text == back, fuzz::Shown(text) + " read as " + back);
  FUZZ_CHECK(clock->year >= 1980 && clock->year <= 2099 && clock->month >= 1 &&
                 clock->month <= 12 && clock->day >= 1 && clock->hour <= 23 &&
                 clock->minute <= 59 && clock->second <= 59,
             back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckClock(bytes);

  std::vector<std::string> words{"tarvel"};
  for (std::size_t start = 0; start <= bytes.size() && words.size() < 24;) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    if (end > start || end < bytes.size()) words.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  std::string shown;
  for (const std::string& w : words) shown += fuzz::Shown(w) + " ";

  const frontend::ParseOutcome first = Parse(words);
  const frontend::ParseOutcome second = Parse(words);
  FUZZ_CHECK(first.error == second.error && first.options == second.options, shown);
  if (!first.error.empty()) return 0;

  const frontend::Options& o = first.options;
  if (o.clock) {
    char back[32];
    std::snprintf(back, sizeof back, "%04u-%02u-%02uT%02u:%02u:%02u", o.clock->year, o.clock->month,
                  o.clock->day, o.clock->hour, o.clock->minute, o.clock->second);
    CheckClock(back);
  }
  FUZZ_CHECK(!o.printer || (!o.printer->empty() && *o.printer != "|"), shown);
  FUZZ_CHECK(o.scale >= 0 && o.scale <= 8, shown);
  if (o.help || o.version) return 0;
  FUZZ_CHECK(!(o.keys && o.keysFile), shown);
  FUZZ_CHECK(o.headless || !(o.keys || o.keysFile || o.screenshot || o.text), shown);
  FUZZ_CHECK(!o.headless || o.scale == 0, shown);
  return 0;
}

// A fresh emulated machine for one test, headless, with scripted keys.
#pragma once

#include <string>
#include <string_view>

#include "frontend/headless_host.h"
#include "frontend/key_script.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace testing_support {

struct TestMachine {
  explicit TestMachine(std::string_view keyScript = "",
                       platform::DateTime start = {1993, 5, 12, 10, 20, 0, 0})
      : host(frontend::ParseKeyScript(keyScript, false).keys, start) {
    platform::ResetMachine(machine, &host);
    platform::Install(&machine);
    machine.graphicsActive = true;
  }
  ~TestMachine() { platform::Install(nullptr); }
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  int Pixel(int x, int y) const { return machine.frame[y * platform::kScreenWidth + x]; }
  // One row of the text grid as raw (Shift-JIS) bytes, trailing blanks kept.
  std::string Row(int row) const {
    return std::string(machine.console.grid[row].data(), platform::kTextColumns);
  }
  std::string RowTrimmed(int row) const {
    std::string r = Row(row);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }

  frontend::HeadlessHost host;
  platform::Machine machine;
};

// A Shift-JIS text from UTF-8 source text.
std::string Sjis(std::string_view utf8);

}  // namespace testing_support

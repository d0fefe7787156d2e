// The machine's rounding toward zero only where the machine computes: the
// program's REALs truncate, while the host's code, called from the running
// program, formats and reads numbers in the host's own rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/items.h"
#include "frontend/headless_host.h"
#include "frontend/key_script.h"
#include "frontend/run.h"
#include "platform/arith.h"
#include "platform/machine.h"
#include "test_keys.h"

namespace {

using platform::Extended;
using platform::Real;

// What host code makes of numbers: the C library's formatting and reading.
std::string HostNumbers() {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.17g", 110.998, std::strtod("0.1", nullptr));
  return text;
}
constexpr char kToNearest[] = "111.0 0.10000000000000001";

TEST(Rounding, TheMachinesRealsTruncateAndTheHostsCodeRoundsToNearest) {
  // A tenth: a double's 53 bits of it are followed by a one, so that the
  // nearest double is one unit above the truncated one.
  const double nearest = 0.1;
  {
    const platform::MachineRounding machine;
    const Real truncated = Extended(1) / Extended(10);
    EXPECT_EQ(truncated.Double(), std::nextafter(nearest, 0.0));
    {
      const platform::HostRounding host;
      EXPECT_EQ(HostNumbers(), kToNearest);
    }
    // Back in the machine's rounding after the host's.
    const Real again = Extended(1) / Extended(10);
    EXPECT_EQ(again.Double(), truncated.Double());
  }
}

// The host's calls from the running program: every wait for a key, with
// what its formatting gives there.
class FormattingHost : public frontend::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  std::vector<std::string> seen;
  void WaitForKey(platform::Machine& m) override {
    seen.push_back(HostNumbers());
    HeadlessHost::WaitForKey(m);
  }
  void InputRefused(const platform::RefusedInput& refused) override {
    seen.push_back(HostNumbers());
    HeadlessHost::InputRefused(refused);
  }
};

TEST(Rounding, TheRunningProgramsHostFormatsInItsOwnRounding) {
  // A Draw, a refused value, and the waits between them.
  const std::string keys =
      testing_support::Keys("{draw}<Enter>{angle}<Enter>400<Enter>{quit}<Enter>");
  FormattingHost host(frontend::ParseKeyScript(keys, false).keys, {1993, 5, 12, 10, 20, 0, 0});
  platform::Machine machine;
  platform::ResetMachine(machine, &host);
  frontend::RunMainProgram(machine, {});
  ASSERT_GE(host.seen.size(), 2u);
  for (const std::string& s : host.seen) EXPECT_EQ(s, kToNearest);
}

}  // namespace

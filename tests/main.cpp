// Tests compute as the program's run does, in the machine's rounding; a test
// of host code puts the host's own around it (platform::HostRounding).
#include <gtest/gtest.h>

#include "platform/arith.h"

int main(int argc, char** argv) {
  const platform::MachineRounding rounding;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

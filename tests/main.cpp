// Tests run with the rounding mode that program start sets.
#include <gtest/gtest.h>

#include "platform/arith.h"

int main(int argc, char** argv) {
  platform::InitArithmetic();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Tests run with the rounding mode that program start sets.
#include <gtest/gtest.h>

#include <cfenv>

int main(int argc, char** argv) {
  std::fesetround(FE_TOWARDZERO);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Scripted keys for a live program: one at a time, each its gap after the
// program has read the one before, never into a queue that holds a key.
#include <gtest/gtest.h>

#include "frontend/key_feeder.h"

namespace {

TEST(KeyFeeder, OneKeyAtATimeEachItsGapAfterTheLastRead) {
  platform::Machine m;
  frontend::KeyFeeder feeder(frontend::ParseKeyScript("a<Wait 500>b", false).keys);
  EXPECT_FALSE(feeder.Feed(m, 0));  // the program looks: the gap starts
  EXPECT_EQ(feeder.MsUntilDue(m, 40), 60);
  EXPECT_FALSE(feeder.Feed(m, 99));
  EXPECT_TRUE(feeder.Feed(m, 100));
  ASSERT_EQ(m.keys.size(), 1u);
  // Not read yet: nothing more goes in, however long it takes.
  EXPECT_FALSE(feeder.Feed(m, 5000));
  m.keys.clear();  // read
  EXPECT_FALSE(feeder.Feed(m, 6000));
  EXPECT_FALSE(feeder.Feed(m, 6499));
  EXPECT_TRUE(feeder.Feed(m, 6500));
  EXPECT_EQ(m.keys.back().ch, 'b');
  EXPECT_TRUE(feeder.Done());
  EXPECT_EQ(feeder.MsUntilDue(m, 7000), -1);
  m.keys.clear();
  EXPECT_FALSE(feeder.Feed(m, 8000));
}

// A wait of up to 2^32 - 1 ms is waited as timers can: several waits of
// at most a minute, each looking again, until the key is due.
TEST(KeyFeeder, ALongWaitIsWaitedInPiecesATimerTakes) {
  platform::Machine m;
  frontend::KeyFeeder feeder(frontend::ParseKeyScript("<Wait 4294967295>a", false).keys);
  EXPECT_FALSE(feeder.Feed(m, 0));
  EXPECT_EQ(feeder.WaitMs(m, 0), frontend::KeyFeeder::kLongestWaitMs);
  EXPECT_EQ(feeder.WaitMs(m, 4294967295.0 - 1.5), 2);
  EXPECT_FALSE(feeder.Feed(m, 4294967295.0 - 1));
  EXPECT_TRUE(feeder.Feed(m, 4294967295.0));
  EXPECT_EQ(feeder.WaitMs(m, 4294967295.0), -1);
}

}  // namespace

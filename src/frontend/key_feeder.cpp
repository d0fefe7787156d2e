// Scripted keys handed to a live program one at a time.
#include "frontend/key_feeder.h"

#include <cmath>

namespace frontend {

bool KeyFeeder::Feed(platform::Machine& m, double nowMs) {
  if (Done() || !m.keys.empty()) return false;
  if (!readSeen_) {
    readSeen_ = true;
    readAtMs_ = nowMs;
  }
  if (nowMs < readAtMs_ + GapMs(keys_[next_])) return false;
  m.PushKey(keys_[next_++].key);
  readSeen_ = false;
  return true;
}

double KeyFeeder::MsUntilDue(const platform::Machine& m, double nowMs) const {
  if (Done()) return -1;
  if (!m.keys.empty() || !readSeen_) return 0;  // to be looked at again soon
  const double left = readAtMs_ + GapMs(keys_[next_]) - nowMs;
  return left > 0 ? left : 0;
}

int KeyFeeder::WaitMs(const platform::Machine& m, double nowMs) const {
  const double due = MsUntilDue(m, nowMs);
  if (due < 0) return -1;
  return due >= kLongestWaitMs ? kLongestWaitMs : static_cast<int>(std::ceil(due));
}

}  // namespace frontend

// Scripted keys for a program that runs in real time (the window, the
// page): handed over one at a time, as the headless runner's user types
// them, each its gap after the program has read the one before.
#pragma once

#include <cstddef>
#include <vector>

#include "frontend/key_script.h"
#include "platform/machine.h"

namespace frontend {

class KeyFeeder {
 public:
  KeyFeeder() = default;
  // At the program's pace, a key without a <Wait N> is due as soon as the
  // program has read the one before (as the headless runner's virtual
  // clock gives them); otherwise each comes its gap after.
  explicit KeyFeeder(std::vector<ScriptKey> keys, bool atProgramPace = false)
      : keys_(std::move(keys)), atProgramPace_(atProgramPace) {}

  // The program looks for a key at nowMs: the next one goes into the queue
  // when it is due. Returns TRUE when it pushed one.
  bool Feed(platform::Machine& m, double nowMs);
  // Milliseconds until the next key is due, once the program has read the
  // last one; -1 when nothing is pending.
  double MsUntilDue(const platform::Machine& m, double nowMs) const;
  // The same as a timer's wait: whole milliseconds rounded up, at most
  // kLongestWaitMs (a longer wait, up to <Wait 4294967295>'s 49 days, is
  // several, each looking again); -1 when nothing is pending.
  int WaitMs(const platform::Machine& m, double nowMs) const;
  static constexpr int kLongestWaitMs = 60000;
  bool Done() const { return next_ >= keys_.size(); }

 private:
  double GapMs(const ScriptKey& key) const { return atProgramPace_ && !key.waited ? 0 : key.gapMs; }

  std::vector<ScriptKey> keys_;
  bool atProgramPace_ = false;
  std::size_t next_ = 0;
  bool readSeen_ = false;  // the queue was found empty since the last push
  double readAtMs_ = 0;
};

}  // namespace frontend

// The headless Host: scripted keys on a virtual clock, sinks for stderr and printer.
#include "frontend/headless_host.h"

#include "app/texts.h"
#include "frontend/clock.h"
#include "platform/machine.h"

namespace frontend {

namespace {

// Compared with a count of checks rather than with the clock; each counted check has moved the
// clock by 1 ms.
constexpr std::uint32_t kEndAfterIdleMs = 1000;

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptKey> keys, platform::DateTime start)
    : keys_(std::move(keys)), start_(start) {}

// Relies on DeliverIfDue putting at most one key in the queue, so an empty queue means that key
// was taken. Reading a key also restarts the count of empty checks that ends the run.
bool HeadlessHost::Observe(const platform::Machine& machine) {
  if (awaitingRead_ && machine.keys.empty()) {
    awaitingRead_ = false;
    lastReadMs_ = nowMs_;
    emptyChecks_ = 0;
    return true;
  }
  return false;
}

// The gap runs from the read of the previous key, not from its delivery: a key read at 250 ms
// makes the next one, with a gap of 100, due at 350 ms.
bool HeadlessHost::DeliverIfDue(platform::Machine& machine) {
  if (awaitingRead_ || next_ >= keys_.size()) return false;
  if (nowMs_ < lastReadMs_ + keys_[next_].gapMs) return false;
  machine.PushKey(keys_[next_++].key);
  awaitingRead_ = true;
  return true;
}

// The stored state is refreshed on a difference, so each call compares with the call before it.
bool HeadlessHost::ScreenUnchanged(const platform::Machine& machine) {
  const platform::ConsoleState& c = machine.console;
  const platform::ConsoleState& s = seenConsole_;
  const bool same = machine.frameVersion == seenFrameVersion_ && c.gridVersion == s.gridVersion &&
                    c.column == s.column && c.row == s.row && c.cursorVisible == s.cursorVisible &&
                    c.pendingLead == s.pendingLead && c.escState == s.escState &&
                    c.escLength == s.escLength && c.wroteSinceLineEnd == s.wroteSinceLineEnd;
  if (!same) {
    seenFrameVersion_ = machine.frameVersion;
    seenConsole_ = c;
  }
  return same;
}

// Needs an unread script key and none awaiting its read; the clock never moves back.
void HeadlessHost::SkipToNextKey(platform::Machine& machine) {
  const std::uint64_t arrival = lastReadMs_ + keys_[next_].gapMs;
  if (nowMs_ < arrival) nowMs_ = arrival;
  DeliverIfDue(machine);
}

void HeadlessHost::IdleCheck(platform::Machine& machine) {
  const bool read = Observe(machine);
  // Called on every check, even after a key was read, because the call also refreshes the stored
  // state. Skipped, it would leave the next check comparing with an older screen.
  const bool unchanged = ScreenUnchanged(machine);
  const bool onlyPolling = !read && !active_ && unchanged;
  // Cleared only after its use above, so it covers what the program did between two checks.
  active_ = false;
  if (DeliverIfDue(machine)) return;
  if (onlyPolling && !awaitingRead_ && next_ < keys_.size()) {
    SkipToNextKey(machine);
    return;
  }
  ++nowMs_;
  if (DeliverIfDue(machine)) return;
  // While the last key is still queued no check is counted, so the program gets the full idle time
  // after reading it.
  if (next_ >= keys_.size() && !awaitingRead_ && ++emptyChecks_ >= kEndAfterIdleMs) {
    throw EndOfRun{};
  }
}

void HeadlessHost::WaitForKey(platform::Machine& machine) {
  // Must come first: it may set lastReadMs_, from which the arrival below is worked out.
  Observe(machine);
  active_ = true;
  if (next_ >= keys_.size()) throw EndOfRun{};
  const std::uint64_t arrival = lastReadMs_ + keys_[next_].gapMs;
  if (nowMs_ < arrival) nowMs_ = arrival;
  DeliverIfDue(machine);
}

void HeadlessHost::Sleep(platform::Machine& machine, std::uint32_t ms) {
  // Before the clock moves, or a key read at 200 ms and followed by a sleep of 50 would be noted
  // as read at 250.
  Observe(machine);
  active_ = true;
  nowMs_ += ms;
}

void HeadlessHost::ToneStart(std::uint32_t) {
  ++tones_;
  active_ = true;
}
void HeadlessHost::ToneStop() { active_ = true; }

platform::DateTime HeadlessHost::Now() {
  // A program that reads the clock may be waiting for a certain time, which a jump to the next key
  // could pass over.
  active_ = true;
  return AddMilliseconds(start_, nowMs_);
}

void HeadlessHost::WriteStdErr(const char* bytes, std::size_t count) {
  active_ = true;
  if (stdErrSink) {
    stdErrSink(bytes, count);
  } else {
    stdErrText.append(bytes, count);
  }
}

void HeadlessHost::PrinterByte(std::uint8_t byte) {
  active_ = true;
  printerBytes.push_back(static_cast<char>(byte));
}

void HeadlessHost::PrinterJobEnd() {
  active_ = true;
  if (printJobSink) {
    printJobSink(printerBytes);
  } else {
    printJobs.push_back(printerBytes);
  }
  printerBytes.clear();
}

void HeadlessHost::InputRefused(const platform::RefusedInput& refused) {
  std::string note = texts::RefusalNote(language, refused);
  if (noteSink) {
    noteSink(note);
  } else {
    notes.push_back(std::move(note));
  }
}

}  // namespace frontend

// The headless Host: scripted keys on a virtual clock, sinks for stderr and printer.
#include "frontend/headless_host.h"

#include "app/texts.h"
#include "frontend/clock.h"
#include "platform/machine.h"

namespace frontend {

namespace {

constexpr std::uint32_t kEndAfterIdleMs = 1000;

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptKey> keys, platform::DateTime start)
    : keys_(std::move(keys)), start_(start) {}

void HeadlessHost::Observe(const platform::Machine& machine) {
  if (awaitingRead_ && machine.keys.empty()) {
    awaitingRead_ = false;
    lastReadMs_ = nowMs_;
    emptyChecks_ = 0;
  }
}

bool HeadlessHost::DeliverIfDue(platform::Machine& machine) {
  if (awaitingRead_ || next_ >= keys_.size()) return false;
  if (nowMs_ < lastReadMs_ + keys_[next_].gapMs) return false;
  machine.PushKey(keys_[next_++].key);
  awaitingRead_ = true;
  return true;
}

void HeadlessHost::IdleCheck(platform::Machine& machine) {
  Observe(machine);
  if (DeliverIfDue(machine)) return;
  ++nowMs_;
  if (DeliverIfDue(machine)) return;
  if (next_ >= keys_.size() && !awaitingRead_ && ++emptyChecks_ >= kEndAfterIdleMs) {
    throw EndOfRun{};
  }
}

void HeadlessHost::WaitForKey(platform::Machine& machine) {
  Observe(machine);
  if (next_ >= keys_.size()) throw EndOfRun{};
  const std::uint64_t arrival = lastReadMs_ + keys_[next_].gapMs;
  if (nowMs_ < arrival) nowMs_ = arrival;
  DeliverIfDue(machine);
}

void HeadlessHost::Sleep(platform::Machine& machine, std::uint32_t ms) {
  Observe(machine);
  nowMs_ += ms;
}

void HeadlessHost::ToneStart(std::uint32_t) { ++tones_; }
void HeadlessHost::ToneStop() {}

platform::DateTime HeadlessHost::Now() { return AddMilliseconds(start_, nowMs_); }

void HeadlessHost::WriteStdErr(const char* bytes, std::size_t count) {
  if (stdErrSink) {
    stdErrSink(bytes, count);
  } else {
    stdErrText.append(bytes, count);
  }
}

void HeadlessHost::PrinterByte(std::uint8_t byte) {
  printerBytes.push_back(static_cast<char>(byte));
}

void HeadlessHost::PrinterJobEnd() {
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

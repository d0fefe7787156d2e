#include "frontend/headless_host.h"

#include "platform/machine.h"

namespace frontend {

namespace {

constexpr std::uint32_t kEndAfterIdleMs = 1000;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

platform::DateTime AddMilliseconds(platform::DateTime start, std::uint64_t ms) {
  std::uint64_t total = ms + start.hundredths * 10ull +
                        1000ull * (start.second + 60ull * (start.minute + 60ull * start.hour));
  std::int64_t days = DaysFromCivil(start.year, start.month, start.day) +
                      static_cast<std::int64_t>(total / 86400000ull);
  total %= 86400000ull;
  platform::DateTime out{};
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  out.year = static_cast<std::uint16_t>(y);
  out.month = static_cast<std::uint8_t>(m);
  out.day = static_cast<std::uint8_t>(d);
  out.hour = static_cast<std::uint8_t>(total / 3600000);
  out.minute = static_cast<std::uint8_t>(total / 60000 % 60);
  out.second = static_cast<std::uint8_t>(total / 1000 % 60);
  out.hundredths = static_cast<std::uint8_t>(total / 10 % 100);
  return out;
}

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

}  // namespace frontend

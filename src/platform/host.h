// What the emulated machine needs from the outside world. A front end (the
// window, the headless runner, a test) provides one Host; the machine calls
// it whenever the program waits, sounds the speaker, asks the clock or sends
// bytes off the machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct Machine;

struct DateTime {
  std::uint16_t year;  // full year, 1980..2099
  std::uint8_t month, day, hour, minute, second, hundredths;
  bool operator==(const DateTime&) const = default;
};

// A value typed into the form that the form dropped, as the application
// reports it to the front end (the emulated screen says nothing of it).
enum class Refusal : std::uint8_t {
  notANumber,  // the line does not read as a number
  outOfRange,  // a number outside [min, max]
};
struct RefusedInput {
  std::uint16_t item;  // the form item's index
  Refusal reason;
  double min, max;    // what the item takes
  const char* typed;  // the line as typed, Shift-JIS, NUL-terminated
};

class Host {
 public:
  virtual ~Host() = default;
  // A check for a waiting key found none. The host lets a little time pass
  // and may queue keys (Machine::PushKey). It may end the run by throwing.
  virtual void IdleCheck(Machine& machine) = 0;
  // A read found no key. Returns only once a key is queued, or throws.
  virtual void WaitForKey(Machine& machine) = 0;
  // WaitMilliseconds: time passes (real or virtual).
  virtual void Sleep(Machine& machine, std::uint32_t ms) = 0;
  virtual void ToneStart(std::uint32_t hz) = 0;
  virtual void ToneStop() = 0;
  virtual DateTime Now() = 0;
  // Standard error (DOS handle 2).
  virtual void WriteStdErr(const char* bytes, std::size_t count) = 0;
  // The printer port: one byte at a time, then the end of a print job.
  virtual void PrinterByte(std::uint8_t byte) = 0;
  virtual void PrinterJobEnd() = 0;
  // A long computation has done `done` of `total` units of its work. A host
  // whose outside world must stay answering (the page) lets it catch up and
  // shows how far the work has got; keys it queues meanwhile wait in the
  // keyboard buffer as typed keys do. The others ignore it.
  virtual void Progress(Machine& /*machine*/, std::uint64_t /*done*/, std::uint64_t /*total*/) {}
  // The form dropped a typed value; the front end may say so in its own
  // notice area.
  virtual void InputRefused(const RefusedInput& refused) { static_cast<void>(refused); }
  // Quit was chosen: TRUE to end the program. A host whose program ends
  // at a touch that may have missed (the page) asks its user first.
  virtual bool ConfirmQuit(Machine& /*machine*/) { return true; }
};

}  // namespace platform

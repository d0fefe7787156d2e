// The headless machine's outside world: scripted keys on a virtual clock,
// no sound, standard error and the printer handed to sinks.
//
// The clock moves only when the program waits: a key check that finds none
// moves it 1 ms, WaitMilliseconds by its argument, and a blocking read to
// the next key's arrival. Each scripted key arrives its gap (100 ms unless
// <Wait N> said otherwise) after the previous key was read. Once the script
// is used up, a blocking read or 1000 ms of empty checks ends the run by
// throwing EndOfRun.
//
// A check that finds nothing changed since the last one (no key read, the
// screen and text as they were, no clock read, no output, no sound) means
// the program only polls: the clock moves straight to the next key's
// arrival, where the checks 1 ms apart would have brought it. So a long
// <Wait N> costs no more than a short one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/config.h"
#include "frontend/key_script.h"
#include "frontend/run.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace frontend {

class HeadlessHost : public platform::Host {
 public:
  HeadlessHost(std::vector<ScriptKey> keys, platform::DateTime start);

  void IdleCheck(platform::Machine& machine) override;
  void WaitForKey(platform::Machine& machine) override;
  void Sleep(platform::Machine& machine, std::uint32_t ms) override;
  void ToneStart(std::uint32_t hz) override;
  void ToneStop() override;
  platform::DateTime Now() override;
  void WriteStdErr(const char* bytes, std::size_t count) override;
  void PrinterByte(std::uint8_t byte) override;
  void PrinterJobEnd() override;
  void InputRefused(const platform::RefusedInput& refused) override;

  std::uint64_t ElapsedMs() const { return nowMs_; }
  std::size_t UnreadKeys() const { return keys_.size() - next_; }
  std::size_t TonesStarted() const { return tones_; }

  // Where standard error and print jobs go; by default they are collected.
  std::function<void(const char*, std::size_t)> stdErrSink;
  std::function<void(const std::string& job)> printJobSink;
  // What the form refused, said in this language; collected in notes when
  // no sink is set.
  app::Language language = app::Language::ja;
  std::function<void(const std::string& note)> noteSink;
  std::vector<std::string> notes;

  std::string stdErrText;              // collected when no sink is set
  std::string printerBytes;            // the job being sent
  std::vector<std::string> printJobs;  // finished jobs when no sink is set

 private:
  // Notes the time at which the last delivered key left the queue. Time
  // moves only inside the host, so the first host call that finds the
  // queue empty happens at the moment of that read.
  // TRUE when a key was read since the last call.
  bool Observe(const platform::Machine& machine);
  bool DeliverIfDue(platform::Machine& machine);
  // TRUE when the screen and the text are as at the last call.
  bool ScreenUnchanged(const platform::Machine& machine);
  // Moves the clock to the next key's arrival and delivers it.
  void SkipToNextKey(platform::Machine& machine);
  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  std::uint64_t nowMs_ = 0;
  std::uint64_t lastReadMs_ = 0;
  bool awaitingRead_ = false;
  std::uint32_t emptyChecks_ = 0;
  bool active_ = true;  // something the program did, other than a key check
  std::uint64_t seenFrameVersion_ = ~std::uint64_t{0};
  platform::ConsoleState seenConsole_;
  std::size_t tones_ = 0;
  platform::DateTime start_;
};

}  // namespace frontend

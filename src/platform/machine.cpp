// The current machine: its reset and installation.
#include "platform/machine.h"

#include <cassert>

#include "platform/console.h"

namespace platform {

namespace {

Machine* current = nullptr;

class Null final : public Host {
 public:
  void IdleCheck(Machine&) override {}
  // ReadKey loops until a key is queued, so returning without one would spin forever.
  void WaitForKey(Machine&) override { throw ProgramStop{1}; }
  void Sleep(Machine&, std::uint32_t) override {}
  void ToneStart(std::uint32_t) override {}
  void ToneStop() override {}
  DateTime Now() override { return {1980, 1, 1, 0, 0, 0, 0}; }
  void WriteStdErr(const char*, std::size_t) override {}
  void PrinterByte(std::uint8_t) override {}
  void PrinterJobEnd() override {}
};

}  // namespace

Host& NullHost() {
  // Built on first call, so a Machine constructed during static initialisation already gets a
  // valid host.
  static Null host;
  return host;
}

void ResetMachine(Machine& machine, Host* host) {
  // Assigned in place: an installed machine stays current, while its queued keys and old host are
  // dropped.
  machine = Machine{};
  ClearWholeScreen(machine);
  machine.host = host ? host : &NullHost();
}

// Keeps only the pointer, so the machine must outlive its use.
void Install(Machine* machine) { current = machine; }

Machine& Current() {
  assert(current != nullptr && "no machine installed");
  return *current;
}

}  // namespace platform

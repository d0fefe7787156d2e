// The current machine: its reset and installation.
#include "platform/machine.h"

#include <cassert>

#include "platform/console.h"

namespace platform {

namespace {
Machine* current = nullptr;
}

void ResetMachine(Machine& machine, Host* host) {
  machine = Machine{};
  ClearWholeScreen(machine);
  machine.host = host;
}

void Install(Machine* machine) { current = machine; }

Machine& Current() {
  assert(current != nullptr && "no machine installed");
  return *current;
}

}  // namespace platform

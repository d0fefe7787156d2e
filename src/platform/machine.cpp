#include "platform/machine.h"

#include <cassert>

namespace platform {

namespace {
Machine* current = nullptr;
}

void ResetMachine(Machine& machine, Host* host) {
  machine = Machine{};
  for (auto& row : machine.console.grid) row.fill(' ');
  machine.host = host;
}

void Install(Machine* machine) { current = machine; }

Machine& Current() {
  assert(current != nullptr && "no machine installed");
  return *current;
}

}  // namespace platform

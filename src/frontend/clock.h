// The clocks of the front ends: the local time, and a start time moved on
// by elapsed milliseconds (the virtual clock, or the window's --clock).
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace frontend {

// The local time now, for the date and time services.
platform::DateTime LocalNow();

// The date and time ms milliseconds after start, across days, months and
// years.
platform::DateTime AddMilliseconds(platform::DateTime start, std::uint64_t ms);

}  // namespace frontend

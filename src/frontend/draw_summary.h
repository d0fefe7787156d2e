// What the last Draw's curves show, said in words for those who cannot see
// them: each capacitor voltage's last value and its peak with the time of
// it, and the time the DC step's voltage takes to reach 63 % of the source
// (its time constant). From the recorded steps, in a language.
#pragma once

#include <string>

#include "app/config.h"

namespace frontend {

// Empty before any finished Draw.
std::string DrawSummary(app::Language language);

}  // namespace frontend

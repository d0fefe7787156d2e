// Typed text to a 16-bit unsigned number.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace numberco {

// base 2..16; only 0..65535 is accepted. value is written only on success.
void StringToCard(platform::ConstText text, std::uint16_t base, std::uint16_t& value, bool& ok);

}  // namespace numberco

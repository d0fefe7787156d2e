// 16-bit unsigned numbers to right-aligned decimal text.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace conversi {

void CardToString(std::uint16_t n, std::uint16_t width, platform::Text text);

}  // namespace conversi

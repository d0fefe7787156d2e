// The date and time of the operating system, packed and as text.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace timedate {

struct DateTimeStamp {
  std::uint16_t date;     // (year - 1900) * 512 + month * 32 + day
  std::uint16_t minutes;  // hour * 60 + minute
  std::uint16_t millis;   // second * 1000 + hundredths * 10
};

void GetDateTime(DateTimeStamp& stamp);
// "YY-MM-DD HH:MM:SS", cut to the text's capacity.
void DateTimeToString(DateTimeStamp stamp, platform::Text text);

}  // namespace timedate

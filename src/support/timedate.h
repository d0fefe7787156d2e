// The date and time of the operating system, packed and as text.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace timedate {

struct DateTimeStamp {
  // (year - 1900) * 512 + month * 32 + day. Wider than the 16 bits the
  // formula fits until 2027, so the year is whole for every year the clock
  // gives (1980 to 2099).
  std::uint32_t date;
  std::uint16_t minutes;  // hour * 60 + minute
  std::uint16_t millis;   // second * 1000 + hundredths * 10
};

void GetDateTime(DateTimeStamp& stamp);
// "YY-MM-DD HH:MM:SS", cut to the text's capacity.
void DateTimeToString(DateTimeStamp stamp, platform::Text text);

}  // namespace timedate

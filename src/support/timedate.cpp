// The operating system's date and time, packed and as text.
#include "support/timedate.h"

#include "platform/services.h"
#include "support/strings.h"

namespace timedate {

void GetDateTime(DateTimeStamp& stamp) {
  const platform::DosDate d = platform::DosGetDate();
  stamp.date = static_cast<std::uint32_t>((d.year - 1900) * 512 + d.month * 32 + d.day);
  const platform::DosTime t = platform::DosGetTime();
  stamp.minutes = static_cast<std::uint16_t>(t.hour * 60 + t.minute);
  stamp.millis = static_cast<std::uint16_t>(t.second * 1000 + t.hundredths * 10);
}

namespace {
void PutTwoDigits(char* at, unsigned value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
}
}  // namespace

void DateTimeToString(DateTimeStamp stamp, platform::Text text) {
  const unsigned day = stamp.date % 32;
  const unsigned month = stamp.date / 32 % 16;
  // Years since 1900; from 2000 on only the last two digits are shown so
  // that the field stays two digits wide.
  const unsigned year = stamp.date / 512 % 100;
  const unsigned hour = stamp.minutes / 60;
  const unsigned minute = stamp.minutes % 60;
  const unsigned second = stamp.millis / 1000;

  char buf[18] = "YY-MM-DD HH:MM:SS";
  PutTwoDigits(buf + 0, year);
  PutTwoDigits(buf + 3, month);
  PutTwoDigits(buf + 6, day);
  PutTwoDigits(buf + 9, hour);
  PutTwoDigits(buf + 12, minute);
  PutTwoDigits(buf + 15, second);
  strings::TextCopy(buf, text);
}

}  // namespace timedate

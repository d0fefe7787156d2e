// The front ends' clocks: local time and a start time moved on by milliseconds.
#include "frontend/clock.h"

#include <ctime>

namespace frontend {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the year before, so a leap day falls at the end of the
  // counted year and needs no special case.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 0 for 1 March, 306 for 1 January. The -3 is added in unsigned arithmetic,
  // which wraps round to m - 3.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 gives era 4 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The divisions take out the leap days before dividing by 365. The last term matters only on an
  // era's final day: doe 146096 gives 145999 / 365 = 399, where without it the year would come out
  // as 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

platform::DateTime LocalNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return platform::DateTime{static_cast<std::uint16_t>(local.tm_year + 1900),
                            static_cast<std::uint8_t>(local.tm_mon + 1),
                            static_cast<std::uint8_t>(local.tm_mday),
                            static_cast<std::uint8_t>(local.tm_hour),
                            static_cast<std::uint8_t>(local.tm_min),
                            static_cast<std::uint8_t>(local.tm_sec),
                            static_cast<std::uint8_t>(ts.tv_nsec / 10000000)};
}

platform::DateTime AddMilliseconds(platform::DateTime start, std::uint64_t ms) {
  // Milliseconds since midnight of the start day, so whole days split off by division: 23:59:59.50
  // plus 600 ms is 86400100, one day and 100 ms, which ends as 00:00:00.10 on the next date.
  std::uint64_t total = ms + start.hundredths * 10ull +
                        1000ull * (start.second + 60ull * (start.minute + 60ull * start.hour));
  std::int64_t days = DaysFromCivil(start.year, start.month, start.day) +
                      static_cast<std::int64_t>(total / 86400000ull);
  total %= 86400000ull;
  platform::DateTime out{};
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  out.year = static_cast<std::uint16_t>(y);
  out.month = static_cast<std::uint8_t>(m);
  out.day = static_cast<std::uint8_t>(d);
  out.hour = static_cast<std::uint8_t>(total / 3600000);
  out.minute = static_cast<std::uint8_t>(total / 60000 % 60);
  out.second = static_cast<std::uint8_t>(total / 1000 % 60);
  out.hundredths = static_cast<std::uint8_t>(total / 10 % 100);
  return out;
}

}  // namespace frontend

/*
 * Turns Unix seconds into a day count whose fraction is the time of day, and splits such a count
 * into calendar fields. The split separates whole days from milliseconds first, then derives the
 * date by integer arithmetic alone.
 */
#include "platform/clock/local_time.h"

#include <cmath>
#include <ctime>

namespace platform {

namespace {
// 1970-01-01 as a day count since 1899-12-30.
constexpr double kUnixEpochDays = 25569.0;
constexpr int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm).
void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  // Moves day 0 to 1 March of year 0, so a leap day comes last in its counted year.
  z += 719468;
  // Rounds down for negative days too: -1 gives era -1, not 0.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
}  // namespace

double DateTimeFromUnix(int64_t unixSeconds, int64_t utcOffsetSeconds) {
  return kUnixEpochDays + static_cast<double>(unixSeconds + utcOffsetSeconds) / 86400.0;
}

double LocalDateTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTimeFromUnix(static_cast<int64_t>(now), static_cast<int64_t>(local.tm_gmtoff));
}

DateTimeParts SplitDateTime(double dayCount) {
  DateTimeParts p{};
  // These counts give zero in every field, month and day included, and never reach the integer
  // casts.
  if (!std::isfinite(dayCount) || std::fabs(dayCount) > 1e8) return p;
  // Whole milliseconds since 1899-12-30 00:00; a negative count keeps its
  // time of day positive, as the stored form reads it.
  const double whole = std::trunc(dayCount);
  // The fraction counts forward even before day 0: -1.25 is 06:00 on 1899-12-29.
  const double frac = std::fabs(dayCount - whole);
  int64_t ms = static_cast<int64_t>(std::nearbyint(frac * static_cast<double>(kMsPerDay)));
  int64_t days = static_cast<int64_t>(whole);
  // Rounding can fill a whole day: 1.9999999999 becomes day 2 at 00:00, and -1.9999999999 becomes
  // day -2.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += dayCount < 0 ? -1 : 1;
  }
  CivilFromDays(days - static_cast<int64_t>(kUnixEpochDays), p.year, p.month, p.day);
  p.hour = static_cast<int32_t>(ms / 3600000);
  p.minute = static_cast<int32_t>(ms / 60000 % 60);
  p.second = static_cast<int32_t>(ms / 1000 % 60);
  p.millisecond = static_cast<int32_t>(ms % 1000);
  return p;
}

}  // namespace platform

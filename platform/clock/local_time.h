// The local date and time as the game stores it: a day count since
// 30 December 1899, with the time of day as the fraction (noon of
// 1 January 1900 is 2.5). Save files record it.
#pragma once

#include <cstdint>

namespace platform {

// Now, in the user's time zone.
double LocalDateTimeNow();

// The day count of a moment given as seconds since 1970-01-01 00:00 UTC and
// the zone's offset from UTC in seconds.
double DateTimeFromUnix(int64_t unixSeconds, int64_t utcOffsetSeconds);

// A day count broken into its calendar date and clock time (proleptic
// Gregorian calendar; milliseconds rounded, halves to even).
struct DateTimeParts {
  int32_t year, month, day, hour, minute, second, millisecond;
};
DateTimeParts SplitDateTime(double dayCount);

}  // namespace platform

// Local date-time values (days since 30 December 1899) and the text patterns the server
// publishes them in.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

namespace vormel {

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

TDateTime EncodeDateTime(const TDateTimeParts& parts);

// Splits a date-time into its fields; the time of day is rounded to the millisecond.
TDateTimeParts DecodeDateTime(TDateTime value);

// Formats with the pattern letters d, m, yy, yyyy, h, n, s, z (doubled for two digits,
// zzz for three): "mm" right after an hour field means minutes, ":" is the time
// separator, every other character is written as it stands.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

// Date and time the way the log files stamp their lines: short date, a blank, long time;
// the time is left out when it is exactly midnight.
std::string DateTimeToStr(TDateTime value);

}  // namespace vormel

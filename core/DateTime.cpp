#include "core/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vormel {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

constexpr std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

// Appends value in decimal, zero-padded after the sign to at least width characters, as
// "%0*d" writes it; the simulator formats a time with it at every publication.
void AppendDigits(std::string& text, int value, int width) {
  char digits[16];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const char* first = digits;
  if (value < 0) text += *first++;  // the sign
  const int length = static_cast<int>(end - digits);
  if (length < width) text.append(static_cast<std::size_t>(width - length), '0');
  text.append(first, end);
}

}  // namespace

TDateTime EncodeDateTime(const TDateTimeParts& p) {
  const std::int64_t days =
      DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) -
      kEpochDays;
  const std::int64_t ms =
      ((static_cast<std::int64_t>(p.Hour) * 60 + p.Minute) * 60 + p.Second) * 1000 + p.MilliSecond;
  return static_cast<double>(days) + static_cast<double>(ms) / kMsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  const std::int64_t total = std::llround(value * kMsPerDay);
  std::int64_t days = total / kMsPerDay;
  std::int64_t ms = total % kMsPerDay;
  if (ms < 0) {
    ms += kMsPerDay;
    --days;
  }
  TDateTimeParts p;
  CivilFromDays(days + kEpochDays, p.Year, p.Month, p.Day);
  p.MilliSecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  p.Second = static_cast<int>(ms % 60);
  ms /= 60;
  p.Minute = static_cast<int>(ms % 60);
  p.Hour = static_cast<int>(ms / 60);
  return p;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  std::string out;
  bool afterHour = false;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c)
      ++run;
    const int wide = run >= 2 ? 2 : 1;
    switch (c) {
      case 'y':
        run >= 3 ? AppendDigits(out, p.Year, 4) : AppendDigits(out, p.Year % 100, 2);
        break;
      case 'm':
        AppendDigits(out, afterHour ? p.Minute : p.Month, wide);
        break;
      case 'd':
        AppendDigits(out, p.Day, wide);
        break;
      case 'h':
        AppendDigits(out, p.Hour, wide);
        break;
      case 'n':
        AppendDigits(out, p.Minute, wide);
        break;
      case 's':
        AppendDigits(out, p.Second, wide);
        break;
      case 'z':
        AppendDigits(out, p.MilliSecond, run >= 3 ? 3 : 1);
        break;
      default:
        out.append(run, c);
    }
    if (c == 'h') {
      afterHour = true;
    } else if (c != ':') {
      afterHour = false;
    }
    i += run;
  }
  return out;
}

std::string DateTimeToStr(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  const bool midnight = p.Hour == 0 && p.Minute == 0 && p.Second == 0 && p.MilliSecond == 0;
  return midnight ? FormatDateTime("d.m.yyyy", value) : FormatDateTime("d.m.yyyy h:nn:ss", value);
}

}  // namespace vormel

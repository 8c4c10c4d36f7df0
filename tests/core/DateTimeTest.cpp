#include <gtest/gtest.h>

#include "core/DateTime.h"

namespace vormel {
namespace {

// The date-time patterns of the published items and the log stamps.
TEST(DateTime, FormatsThePatternsInUse) {
  const TDateTime t = EncodeDateTime({2026, 3, 7, 9, 5, 4, 7});
  struct Case {
    const char* Pattern;
    const char* Expected;
  };
  const Case cases[] = {
      {"yyyymmdd hh:nn:ss.zzz", "20260307 09:05:04.007"},
      {"dd.mm.yyyy hh:mm:ss", "07.03.2026 09:05:04"},  // mm after hh is minutes
      {"hh:nn:ss", "09:05:04"},
      {"hh:nn:ss.zzz", "09:05:04.007"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.Pattern, t), c.Expected) << c.Pattern;
}

TEST(DateTime, ZeroIsTheEpochAndMidnightHasNoTime) {
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:mm:ss", 0), "30.12.1899 00:00:00");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime({2026, 12, 6, 0, 0, 0, 0})), "6.12.2026");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime({2026, 12, 6, 7, 8, 9, 0})), "6.12.2026 7:08:09");
}

// Milliseconds are rounded, never carried into an hour 24.
TEST(DateTime, DecodeRoundsToTheMillisecond) {
  const TDateTime almostMidnight = EncodeDateTime({2026, 12, 6, 0, 0, 0, 0}) - 0.2 / 86400000;
  const TDateTimeParts p = DecodeDateTime(almostMidnight);
  EXPECT_EQ(p.Day, 6);
  EXPECT_EQ(p.Hour, 0);
  EXPECT_EQ(p.MilliSecond, 0);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", 3725.5 / 86400), "01:02:05");
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", 3725.5 / 86400), "01:02:05.500");
}

}  // namespace
}  // namespace vormel

#include <gtest/gtest.h>

#include <limits>

#include "support/NumberFormat.h"

namespace vormel {
namespace {

// Values in the value blocks shall be rounded to at most p significant digits and d decimals,
// halves away from zero on the exact value, and switch to the scientific form when the
// integer part outgrows p.
TEST(NumberFormat, FixedPrecisionAndDecimals) {
  struct Case {
    Extended Value;
    int P, D;
    const char* Expected;
  };
  const Case cases[] = {
      {2.3456L, 4, 2, "2.35"},
      {15.6789L, 6, 1, "15.7"},
      {0.123456789L, 10, 7, "0.1234568"},
      {998.6L, 4, 0, "999"},
      {99.96L, 4, 1, "100.0"},
      {1234, 3, 0, "1.23E3"},
      {1000, 3, 0, "1E3"},
      {150000, 4, 0, "1.5E5"},
      {1234567, 6, 0, "1.23457E6"},
      {9999.6L, 4, 0, "1E4"},
      {15.7e6L / 1e6L, 6, 2, "15.70"},
      {4.771L, 6, 2, "4.77"},
      {-0.1L, 10, 7, "-0.1000000"},
      {3000e6L / 1e6L, 4, 0, "3000"},
      {10000e6L / 1e6L, 4, 0, "1E4"},
      {45.6L, 3, 0, "46"},
      {100, 3, 0, "100"},
      {1.5L, 4, 2, "1.50"},
      {44.5L, 3, 0, "45"},  // an exact tie goes away from zero
      {-44.5L, 3, 0, "-45"},
      {2.125L, 4, 2, "2.13"},  // exact in binary: a tie, not 2.12
      {0, 6, 2, "0.00"},
      {0, 4, 0, "0"},
      {-0.004L, 6, 2, "0.00"},  // rounds to zero: no minus sign
      {-0.4L, 4, 0, "0"},
      {-0.0L, 6, 1, "0.0"},
      {99999.06L, 6, 2, "99999.10"},  // precision leaves one decimal, padded to two
      {123456789, 6, 0, "1.23457E8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fixed(c.Value, c.P, c.D), c.Expected)
        << static_cast<double>(c.Value) << " with (" << c.P << ", " << c.D << ")";
  }
}

TEST(NumberFormat, NotFiniteValues) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  EXPECT_EQ(Fixed(std::numeric_limits<Extended>::quiet_NaN(), 6, 2), "NAN");
  EXPECT_EQ(Fixed(inf, 6, 2), "INF");
  EXPECT_EQ(Fixed(-inf, 4, 0), "-INF");
  EXPECT_EQ(FormatFixed(-inf, 2), "-INF");
}

// The value of a formatted message has two decimals, rounded like the blocks.
TEST(NumberFormat, FormatFixedAndPlaceholders) {
  EXPECT_EQ(FormatFixed(2.8L, 2), "2.80");
  EXPECT_EQ(FormatFixed(0.05L, 2), "0.05");
  EXPECT_EQ(FormatFixed(6.125L, 2), "6.13");
  EXPECT_EQ(FormatFixed(-0.001L, 2), "0.00");
  EXPECT_EQ(FormatFixed(1e20L, 1), "100000000000000000000.0");
  EXPECT_EQ(FillPlaceholder("Level (%4.2f m) low", "%4.2f", "2.80"), "Level (2.80 m) low");
  EXPECT_EQ(FillPlaceholder("no placeholder", "%s", "x"), "no placeholder");
}

}  // namespace
}  // namespace vormel

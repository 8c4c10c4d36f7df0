#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/SplitExtended.h"

namespace vormel {
namespace {

// The split shall give back every finite value within a double's range bit for bit: values
// whose low 11 mantissa bits are all set, values that round up into the next binade, tiny and
// huge magnitudes, negative values and decimals that no double holds.
TEST(SplitExtended, GivesBackTheValueBitForBit) {
  const Extended kAllLowBitsSet = std::nextafter(1.0L, 0.0L);  // 1 - 2^-64: rounds up to 1
  const Extended cases[] = {0,
                            1,
                            -1,
                            0.1L,
                            0.0006L,
                            21.1L * 1000000,
                            7.3547L * 1000,
                            -2.0L / 3,
                            kAllLowBitsSet,
                            1 + 0x7ffp-64L,  // the 11 bits below a double's mantissa
                            1 + 0x400p-64L,  // a tie of the rounding to 53 bits
                            1 + 0xc00p-64L,  // a tie with an odd 53-bit mantissa
                            3.0L * 0x1p-1000L,
                            std::nextafter(0x1p1000L, 0.0L),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min()};
  for (const Extended value : cases) {
    const Extended back = TSplitExtended(value);
    EXPECT_EQ(std::memcmp(&back, &value, 10), 0) << static_cast<double>(value);
  }
}

// Evaluated at compile time, the tables get the same values.
static_assert(Extended{TSplitExtended(0.1L)} == 0.1L);
static_assert(Extended{TSplitExtended(1 - 0x1p-64L)} == 1 - 0x1p-64L);

}  // namespace
}  // namespace vormel

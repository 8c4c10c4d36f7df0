#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "core/Clock.h"

namespace vormel {
namespace {

constexpr double kMsPerDay = 86'400'000.0;

// The coarse reading tells the same time and tick as the precise one, to within a few of the
// kernel's ticks, and both ticks follow a sleep.
TEST(SystemClock, CoarseReadingKeepsThePreciseTimeAndTick) {
  TSystemClock precise;
  TSystemClock coarse(TClockReading::Coarse);
  const std::uint32_t preciseTick = precise.TickCount();
  const std::uint32_t coarseTick = coarse.TickCount();
  EXPECT_NEAR((precise.Now() - coarse.Now()) * kMsPerDay, 0, 50);
  EXPECT_LT(std::abs(static_cast<std::int32_t>(preciseTick - coarseTick)), 50);

  precise.Sleep(40);
  EXPECT_GE(static_cast<std::int32_t>(precise.TickCount() - preciseTick), 40);
  EXPECT_GE(static_cast<std::int32_t>(coarse.TickCount() - coarseTick), 30);
}

}  // namespace
}  // namespace vormel

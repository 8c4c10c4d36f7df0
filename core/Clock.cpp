#include "core/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "core/DateTime.h"

namespace vormel {

TSystemClock::TSystemClock(TClockReading reading)
    : FRealTime(reading == TClockReading::Coarse ? CLOCK_REALTIME_COARSE : CLOCK_REALTIME),
      FMonotonic(reading == TClockReading::Coarse ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC) {}

TDateTime TSystemClock::Now() {
  // The calculation asks for the time at every step: the local date-time of the whole
  // second is worked out once per second and thread, the milliseconds added to it.
  thread_local std::time_t cachedSecond = -1;
  thread_local TDateTime secondStart = 0;
  timespec now{};
  clock_gettime(FRealTime, &now);
  const std::time_t seconds = now.tv_sec;
  const long ms = now.tv_nsec / 1'000'000;
  if (seconds != cachedSecond) {
    std::tm local{};
    localtime_r(&seconds, &local);
    secondStart = EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min, local.tm_sec, 0});
    cachedSecond = seconds;
  }
  return secondStart + static_cast<double>(ms) / 86400000.0;
}

std::uint32_t TSystemClock::TickCount() {
  timespec now{};
  clock_gettime(FMonotonic, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                  static_cast<std::uint64_t>(now.tv_nsec / 1'000'000);
  return static_cast<std::uint32_t>(ms);
}

void TSystemClock::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

}  // namespace vormel

#include "core/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "core/DateTime.h"

namespace vormel {

TDateTime TSystemClock::Now() {
  // The calculation asks for the time at every step: the local date-time of the whole
  // second is worked out once per second and thread, the milliseconds added to it.
  thread_local std::time_t cachedSecond = -1;
  thread_local TDateTime secondStart = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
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
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

void TSystemClock::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TClock& SystemClock() {
  static TSystemClock clock;
  return clock;
}

}  // namespace vormel

// A clock the test drives: Now and the tick stand still until the test moves them, and a
// sleep is recorded and advances the tick.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Clock.h"
#include "core/DateTime.h"

namespace vormel::test {

class FakeClock final : public TClock {
 public:
  TDateTime Now() override { return NowValue; }
  std::uint32_t TickCount() override { return Tick; }
  void Sleep(std::uint32_t ms) override {
    Sleeps.push_back(ms);
    Tick += ms;
  }

  TDateTime NowValue = EncodeDateTime({2026, 12, 6, 23, 36, 9, 123});
  std::uint32_t Tick = 0;
  std::vector<std::uint32_t> Sleeps;
};

}  // namespace vormel::test

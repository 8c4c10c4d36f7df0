// The clock seam: local date-time, the wrapping millisecond tick and sleeping. The server
// uses the system clock; tests and the scenario runner put their own in its place.
#pragma once

#include <cstdint>
#include <ctime>

#include "core/Types.h"

namespace vormel {

class TClock {
 public:
  virtual ~TClock() = default;
  virtual TDateTime Now() = 0;            // local date-time
  virtual std::uint32_t TickCount() = 0;  // milliseconds, wrapping at 2^32
  virtual void Sleep(std::uint32_t ms) = 0;
};

// How finely the system clock is read. A precise reading costs about as much as a tenth of a
// plant cycle; a coarse one is a tenth of that and moves a few milliseconds at a time (the
// kernel's tick).
enum class TClockReading { Precise, Coarse };

// Open to a clock that keeps its time and changes only how it sleeps.
class TSystemClock : public TClock {
 public:
  explicit TSystemClock(TClockReading reading = TClockReading::Precise);
  TDateTime Now() override;
  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t ms) override;

 private:
  // The clock ids read for the date-time and for the tick.
  const clockid_t FRealTime;
  const clockid_t FMonotonic;
};

// The process's system clock.
TClock& SystemClock();

}  // namespace vormel

// The plant state: every plant quantity, set-point, clock and control object of one
// simulator, under the plant's own names. Only the simulator thread touches it.
#pragma once

#include <cstdint>

#include "control/EventCalendar.h"
#include "core/Types.h"

namespace vormel {

struct TPlantState {
  // Time, pacing and settings
  Extended TimeStep = 0;             // s, integration step
  Extended SimTime = 0;              // s, simulated time since the start of the run
  Extended PublishAccumulator = 0;   // s, simulated time since the last publication
  Extended SecondAccumulator = 0;    // s, simulated time since the last per-second pass
  TDateTime WallClockStart = 0;      // wall-clock moment at which the run started
  TDateTime WallClockElapsed = 0;    // wall-clock time since the run started
  std::int32_t SimulationSpeed = 0;  // speed step 1..10; 0 until the first run
  std::uint32_t PaceLastTick = 0;    // ms, tick of the previous per-second pass
  std::uint32_t PaceTick = 0;        // ms, tick of this per-second pass

  // Control objects
  TEventCalendar EventCalendar;
};

}  // namespace vormel

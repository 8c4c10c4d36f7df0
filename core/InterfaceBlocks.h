// The simulator's run states and its private run state; the blocks it copies the plant into
// at every hand-over are in publication/CircuitBlocks.h. Names: docs/glossary.md.
#pragma once

#include <cstdint>

#include "core/Types.h"

namespace vormel {

// Run states of the simulator.
enum TRunState : std::uint8_t {
  rsCreated = 0,
  rsInitialized = 1,  // not held: a Run initialises the plant and runs at once
  rsStopped = 2,
  rsPaused = 3,
  rsRunning = 4,
};

// Text of a run state; null for a value that has none.
inline const char* RunStateText(std::uint8_t state) {
  static const char* const kTexts[] = {"Created", "Initialized", "Stopped", "Paused", "Running"};
  return state <= rsRunning ? kTexts[state] : nullptr;
}

// The simulator's run state; touched by the simulator thread only, never locked.
struct TControlValues {
  TDateTime StepTime = 0;  // local moment at which the last calculation step began
  std::uint8_t State = rsCreated;
};

}  // namespace vormel

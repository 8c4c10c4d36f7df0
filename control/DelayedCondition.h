// The delay timer shared by the limitation causes and the turbogenerator protections: a
// condition becomes active once it has held for its delay, and with a delay the timer
// starts again after each activation.
#pragma once

#include "core/Types.h"

namespace vormel {

// One evaluation, once a second. startTime is the SimTime at which the condition was first
// seen true (0: the timer is not running). Returns whether the condition is active now.
inline bool EvaluateDelayed(bool condition, Extended simTime, Extended delay, Extended& startTime) {
  if (!condition) {
    startTime = 0;
    return false;
  }
  if (startTime == 0) startTime = simTime;
  if (simTime >= startTime + delay) {
    startTime = 0;
    return true;
  }
  return false;
}

}  // namespace vormel

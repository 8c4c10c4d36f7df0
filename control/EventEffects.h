// What each event code does to the plant when the calendar carries it out.
#pragma once

#include "control/EventCalendar.h"
#include "core/Types.h"

namespace vormel {

// The generator breaker closes only at a turbine speed in this window (rpm); a close outside
// it is refused with message (and sound) 302.
inline constexpr Extended kSyncSpeedLow = 2970, kSyncSpeedHigh = 3030;
inline constexpr int kMsgConnectionRefused = 302;

// The outdoor temperature the instructor's commands move it within, degC.
inline constexpr Extended kAmbientHigh = 30, kAmbientLow = -20;

// Carries out one event; an unknown code is written to the error log.
void CarryOut(TUnitState& p, const TEvent& event);

}  // namespace vormel

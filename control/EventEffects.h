// What each event code does to the plant when the calendar carries it out.
#pragma once

#include "control/EventCalendar.h"

namespace vormel {

// Carries out one event; an unknown code is written to the error log.
void CarryOut(TUnitState& p, const TEvent& event);

}  // namespace vormel

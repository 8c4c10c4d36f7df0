// One calculation step of the whole plant, run by the simulator thread once per loop pass
// while Running: the primary and secondary circuit steps, and once per simulated second the
// reactor period, the control and protection work in its fixed order, and the pacing sleep
// that keeps the simulation in step with the wall clock.
#pragma once

#include "control/UnitState.h"
#include "core/InterfaceBlocks.h"
#include "instructor/Malfunctions.h"

namespace vormel {

void CalcCycle(TUnitState& p, TControlValues& control, TMalfunctions& malfunctions);

// The work of one simulated second, after the circuit steps have completed it. The
// malfunctions are set right after the event calendar.
void PerSecondPass(TUnitState& p, TMalfunctions& malfunctions);

// Sleeps what is left of the target interval of a simulated second at the present speed.
void PaceToWallClock(TPlantState& p);

}  // namespace vormel

// The initial state every run starts from: the full-power steady state with zero
// reactivity, consistent flows and levels, and every actuator at its starting place. The
// control system's own starting state is InitUnit's (control/UnitState.h).
#pragma once

#include "plant/PlantState.h"

namespace vormel {

// Reactor, primary loop and pressuriser, with the boric acid placed for zero reactivity.
void InitPrimary(TPlantState& p);
// Secondary flows in proportion to the power, temperatures, levels, and the valve and pump
// coefficients that make the starting valve positions pass those flows.
void InitSecondary(TPlantState& p);
// Clocks, speed, set-points and the starting parameters of every actuator.
void InitTimeAndActuators(TPlantState& p);

// The three in their order, after clearing whatever the previous run left.
void InitPlant(TPlantState& p);

}  // namespace vormel

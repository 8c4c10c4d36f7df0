// The automatic regulator steps made once a second after the plant automatics: the primary
// side (pressuriser level valves, control rods by the reactor mode, heaters, sprays) and the
// secondary side (level valves, steam dumps, turbine control valve by the turbine mode).
#pragma once

namespace vormel {

struct TPlantState;

void PrimaryRegulatorSteps(TPlantState& p);
void SecondaryRegulatorSteps(TPlantState& p);

// Pressuriser heaters (steps 1..5) and sprays (steps 1..3) by pressure, with hysteresis.
void HeaterStep(TPlantState& p);
void SprayStep(TPlantState& p);

}  // namespace vormel

// The automatic regulator steps made once a second after the plant automatics: the primary
// side (pressuriser level valves, control rods by the reactor mode, heaters, sprays) and the
// secondary side (level valves, steam dumps, turbine control valve by the turbine mode).
// Names: docs/glossary.md.
#pragma once

#include "core/Types.h"

namespace vormel {

// Pressuriser pressure thresholds by present step, Pa; 0 where the step has none.
inline constexpr Extended kHeaterOn[6] = {0,        15.54e6L, 15.40e6L,
                                          15.30e6L, 15.20e6L, 0};  // step up below
inline constexpr Extended kHeaterOff[6] = {0,        0,        15.80e6L,
                                           15.60e6L, 15.50e6L, 15.50e6L};  // step down above
inline constexpr Extended kSprayOn[4] = {0, 16.1e6L, 16.3e6L, 0};          // step up above
inline constexpr Extended kSprayOff[4] = {0, 0, 16.0e6L, 16.2e6L};         // step down below

struct TUnitState;

void PrimaryRegulatorSteps(TUnitState& p);
void SecondaryRegulatorSteps(TUnitState& p);

// Pressuriser heaters (steps 1..5) and sprays (steps 1..3) by pressure, with hysteresis.
void HeaterStep(TUnitState& p);
void SprayStep(TUnitState& p);

}  // namespace vormel

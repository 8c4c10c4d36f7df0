// The second half of the primary-circuit step: coolant flow from the main coolant pumps or
// natural circulation, heat transport from the fuel through the core, the legs and the steam
// generators, and the pressuriser, whose saturation temperature sets the primary pressure.
// Names: docs/glossary.md.
#pragma once

#include "plant/PlantState.h"

namespace vormel {

// Coolant flow, the pump counts and the power the pumps permit.
void PrutokPO(TPlantState& p);
// Fuel, core, legs and steam-generator primary side, one explicit Euler step.
void TeplotniCyklus(TPlantState& p);
// Coolant inventory, make-up and letdown, heaters, sprays, pressuriser level and pressure.
void Kompenzator(TPlantState& p);

}  // namespace vormel

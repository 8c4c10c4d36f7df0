// The secondary-circuit step: steam generators, main steam header with the turbine valve and
// the steam dumps, the turbine as two isentropic expansions, turbogenerator speed and power,
// condenser and cooling water, low-pressure heater, feedwater tank and high-pressure heater.
// Flows first, then masses, then heat balances; explicit Euler steps of TimeStep.
// Names: docs/glossary.md.
#pragma once

#include "plant/PlantConstants.h"
#include "plant/PlantState.h"

namespace vormel {

void SO_Vypocet(TPlantState& p);

// Cooling-water inlet temperature at the outdoor temperature: the value kept for it.
const Extended& CoolingWaterInlet(const TPlantState& p);

// Cooling-water outlet and mean temperature from the condenser and the inlet temperature.
void CoolingWaterOutlet(TPlantState& p);

// Saturation pressures of the steam generators, condenser and heaters, their latent heat,
// heat capacities and enthalpies, from the temperatures of the previous step; pg is the steam
// generators' temperature placed on the saturation line (both steps read it).
void SecondaryProperties(TPlantState& p, const TSaturationPoint& pg);

// The two expansions of the turbine, to the extraction pressure and to the condenser, from
// saturated steam at the steam generators' temperature, placed on the saturation line as pg.
void TurbineExpansions(TPlantState& p, const TSaturationPoint& pg);

// Power of the two expansions and of the turbogenerator.
void TurbinePower(TPlantState& p);

// The electric power the unit gives the grid (W) at a turbogenerator power and a house load.
inline Extended NetElectricPower(const Extended& powerTG, const Extended& houseLoad) {
  return kElectricEfficiency * powerTG - houseLoad;
}

}  // namespace vormel

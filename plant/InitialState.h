// The initial state every run starts from: the full-power steady state with zero
// reactivity, consistent flows and levels, and every controller at its starting place.
#pragma once

#include "core/Clock.h"
#include "plant/PlantState.h"

namespace vormel {

// Clocks, accumulators, speed and set-points of a new run; empties the event calendar.
void InitTimeAndControl(TPlantState& plant, TClock& clock);

}  // namespace vormel

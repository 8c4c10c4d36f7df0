#include "plant/InitialState.h"

#include <cmath>

namespace vormel {

void InitTimeAndControl(TPlantState& plant, TClock& clock) {
  plant.TimeStep = 0.1;  // s; the first accepted step doubles it and is capped at 0.05 s
  plant.SimTime = 0;
  plant.SecondAccumulator = 0;
  plant.PublishAccumulator = 0;
  TDateTime whole = 0;
  plant.WallClockStart = std::modf(clock.Now(), &whole);  // time of day
  plant.WallClockElapsed = plant.WallClockStart;
  plant.SimulationSpeed = 6;
  plant.EventCalendar.Clear();
}

}  // namespace vormel

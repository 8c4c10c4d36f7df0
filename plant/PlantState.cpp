#include "plant/PlantState.h"

namespace vormel {

TPlantState::TPlantState(TSimServices& services)
    : Services(services), Steam(services.Faults), PaceLastTick(services.Clock.TickCount()) {
  ReactorRegulator.CreateGroups(5);
}

void AdvanceClocks(TPlantState& p, Extended step) {
  p.SimTime += step;
  p.SecondAccumulator += step;
  p.PublishAccumulator += step;
  p.WallClockElapsed = p.Services.Clock.Now() - p.WallClockStart;
}

}  // namespace vormel

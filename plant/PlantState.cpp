#include "plant/PlantState.h"

namespace vormel {

TPlantState::TPlantState(TSimServices& services)
    : Services(services), Steam(services.Faults), PaceLastTick(services.Clock.TickCount()) {
  ReactorRegulator.CreateGroups(5);
}

}  // namespace vormel

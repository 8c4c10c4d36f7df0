#include "control/UnitState.h"

#include "control/UnitRegulator.h"
#include "plant/InitialState.h"

namespace vormel {

void InitUnit(TUnitState& p) {
  InitPlant(p);
  SetModes(p, rmPower, tmPressure);
  p.EventCalendar.Clear();
  p.LimitSystem.Reset();
  p.TurbineProtections.Reset();
}

}  // namespace vormel

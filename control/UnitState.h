// The state of the whole unit that one simulator computes: the plant state (every plant
// quantity and the actuators the plant equations read) and the control system's own objects,
// which act on the plant once a second. The plant knows nothing of this type: its routines take
// the plant state, the control system's take the unit. Only the simulator thread touches it.
// Names: docs/glossary.md.
#pragma once

#include "control/EventCalendar.h"
#include "control/LimitSystem.h"
#include "control/OchranyTG.h"
#include "control/RegulatorBloku.h"
#include "plant/PlantState.h"

namespace vormel {

struct TUnitState : TPlantState {
  using TPlantState::TPlantState;

  TRegulatorBloku UnitRegulator;
  TEventCalendar EventCalendar;
  TOchranyTG TurbineProtections;
  TLimitSystem LimitSystem;
};

// The initial state of a run: the plant's (InitPlant), the unit regulator in reactor mode
// Power and turbine mode Pressure, no pending event, no limitation or protection active.
void InitUnit(TUnitState& p);

}  // namespace vormel

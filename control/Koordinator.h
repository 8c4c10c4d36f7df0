// The coordinator: once a second it guards the regulator modes after limitation actions and
// with closed stop valves, and runs the plant automatics: manual regulators back to
// automatic when their quantity leaves its band, pumps started and stopped by reactor
// power, pump trips on low tank levels, step sizes adapted, heating-steam valves closed.
// Each intervention is announced with its numbered message and sound. Names: docs/glossary.md.
#pragma once

#include <vector>

namespace vormel {

struct TUnitState;

void ModeGuard(TUnitState& p);
void PlantAutomatics(TUnitState& p);

// The numbers of the messages the automatics announce.
std::vector<int> AutomaticMessages();

}  // namespace vormel

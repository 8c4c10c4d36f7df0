// Runs the simulator headless, exactly as the server runs it but without pacing sleeps,
// without message boxes and with this runner in the window thread's place: at every
// per-second hand-over it writes a trajectory row, takes the server messages and posts the
// script commands that have come due. Instructor commands of a script are carried out at the
// end of their second; after a load or a backtrack the run goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "core/ControlIntf.h"
#include "engine/Simulator.h"
#include "tools/vormel-sim/ScenarioScript.h"

namespace vormel {

struct TScenario {
  double Seconds = 60;  // stop at the first per-second hand-over at or after this time
  std::vector<TScriptCommand> Script;
  int Every = 1;                     // write every K-th per-second row
  std::ostream* Csv = nullptr;       // trajectory; null: not written
  std::ostream* Messages = nullptr;  // server messages; null: not written
  std::ostream* Notices = nullptr;   // refused instructor commands; null: not written
  // The run starts from this snapshot instead of the initial state.
  std::shared_ptr<const TSnapshotData> From;
  TBacktrackSettings Backtrack;
};

// Runs the scenario to its end with the given seams; returns when the simulator thread has
// ended, false when an instructor command was refused.
bool RunScenario(const TScenario& scenario, TSimServices& services, TControlIntf& control);

}  // namespace vormel

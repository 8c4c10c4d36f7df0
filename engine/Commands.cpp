#include "engine/Commands.h"

namespace vormel {

std::vector<TCommandInfo> AllCommands() {
  std::vector<TCommandInfo> commands = {
      {cmdRun, "Run",
       "run: from the start or after a stop the plant starts afresh from full power; after a "
       "pause it continues"},
      {cmdPause, "Pause", "pause the run"},
      {cmdStop, "Stop", "stop the run (the plant stays as it is)"},
      {cmdCloseServer, "CloseServer", "close the server"},
      {cmdSoundsOn, "SoundsOn", "spoken announcements on"},
      {cmdSoundsOff, "SoundsOff", "spoken announcements off"},
      {cmdFaster, "Faster", "simulation speed one step up (steps 1 to 10)"},
      {cmdSlower, "Slower", "simulation speed one step down (steps 1 to 10)"},
  };
  for (TCommandInfo& command : OperatorEventCodes())
    commands.push_back(std::move(command));
  return commands;
}

}  // namespace vormel

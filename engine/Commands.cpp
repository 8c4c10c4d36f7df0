#include "engine/Commands.h"

namespace vormel {

std::optional<std::uint16_t> CommandNumber(long long value) {
  if (value < 0 || value > kMaxCommandNumber) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::string CommandNumberRefusal(const std::string& text) {
  return "'" + text + "' is not a command number (0 to " + std::to_string(kMaxCommandNumber) + ")";
}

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

// The simulator's own command numbers; every other number is a plant event code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/EventCodes.h"

namespace vormel {

enum TSimCommand : std::uint16_t {
  cmdRun = 10010,
  cmdPause = 10011,
  cmdStop = 10012,
  cmdCloseServer = 10013,
  cmdReserved = 10014,
  cmdSoundsOn = 10020,
  cmdSoundsOff = 10021,
  cmdFaster = 10030,
  cmdSlower = 10031,
};

// Messages the command handling announces.
inline constexpr int kMsgRunStarted = 9;  // "Start běhu simulace"
inline constexpr int kMsgRunEnded = 12;   // "Konec běhu simulace"

// Command numbers are unsigned 16-bit: 0 to 65535. A number outside is no command at all
// (never its low 16 bits), wherever it comes from.
inline constexpr long long kMaxCommandNumber = 65535;
std::optional<std::uint16_t> CommandNumber(long long value);
// Why the number written as text is refused: "'70000' is not a command number (0 to 65535)".
std::string CommandNumberRefusal(const std::string& text);

// Every command a front end may send with a meaning: the simulator's own, then the plant
// event codes an operator may send; the one table docs/server.md describes.
std::vector<TCommandInfo> AllCommands();

}  // namespace vormel

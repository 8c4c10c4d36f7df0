// The simulator's own command numbers (every other number a front end pokes is a plant event
// code, control/EventCodes.h) and the messages its command handling announces.
#pragma once

#include <cstdint>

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

}  // namespace vormel

// The event calendar: the one door through which discrete actions reach the plant. Operator
// plant commands, rod actions of the limitation system, turbine trips and the reverse-power
// breaker opening wait here as numbered events and are carried out together once a second,
// ordered by time and then by source type.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Types.h"

namespace vormel {

struct TUnitState;

// Event sources; a lower type runs first among events of the same time.
enum TEventType : std::uint8_t {
  etLimitGroupD = 32,
  etLimitGroupC = 48,
  etLimitGroupA = 64,
  etTurbineProtection = 96,
  etReversePower = 112,
  etOperator = 128,
};

struct TEvent {
  Extended Time = 0;       // SimTime at which the event was added
  std::uint16_t Code = 0;  // event code; 0 = cancelled
  std::uint8_t Type = 0;   // TEventType
};

class TEventCalendar {
 public:
  // Adds the event in Time-then-Type order; among equal keys it goes after the others.
  void Add(std::uint16_t code, std::uint8_t type, Extended time);
  // Marks every pending event with this code cancelled; returns how many there were.
  int Cancel(std::uint16_t code);
  void Clear() { Events.clear(); }
  // Once a second: carries out every due event in order and empties the list.
  void Drain(TUnitState& p);

  const std::vector<TEvent>& Pending() const { return Events; }

 private:
  std::vector<TEvent> Events;
};

}  // namespace vormel

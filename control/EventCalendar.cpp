#include "control/EventCalendar.h"

#include <algorithm>

#include "control/EventEffects.h"
#include "control/UnitState.h"

namespace vormel {

void TEventCalendar::Add(std::uint16_t code, std::uint8_t type, Extended time) {
  const TEvent event{time, code, type};
  const auto at =
      std::upper_bound(Events.begin(), Events.end(), event, [](const TEvent& a, const TEvent& b) {
        return a.Time < b.Time || (a.Time == b.Time && a.Type < b.Type);
      });
  Events.insert(at, event);
}

int TEventCalendar::Cancel(std::uint16_t code) {
  int count = 0;
  for (TEvent& event : Events) {
    if (event.Code == code) {
      event.Code = 0;
      ++count;
    }
  }
  return count;
}

void TEventCalendar::Drain(TUnitState& p) {
  while (!Events.empty()) {
    const TEvent event = Events.front();
    Events.erase(Events.begin());
    if (event.Time <= p.SimTime) CarryOut(p, event);
  }
}

}  // namespace vormel

#include "control/EventCalendar.h"

#include <algorithm>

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

}  // namespace vormel

// A group of identical pumps (coolant, feedwater, condensate, cooling water). Pumps start
// and stop one at a time and run up and down along a square-root curve over RunTime; the
// plant model reads the group's effective fraction of full flow. Names: docs/glossary.md.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Types.h"

namespace vormel {

enum TPumpState : std::uint8_t { psRunning = 0, psStopped = 1, psStarting = 2, psStopping = 3 };

struct TPump {
  std::uint8_t State = psStopped;
  Extended ChangeTime = 0;  // SimTime at which the current run-up or run-down began
};

class TCerpadla {
 public:
  // Pumps 1..running run, the others are stopped.
  void Init(std::uint8_t running, std::uint8_t nominal, std::uint8_t count, Extended runTime);
  // Starts the first stopped pump; a pump running down must first come to a stop.
  void StartOne(Extended simTime);
  // Stops the first started pump, or every one when all is true.
  void Stop(bool all, Extended simTime);
  std::uint8_t GetRunning() const { return Running; }
  // Fraction of full flow, each pump giving up to 1 / Nominal; completes run-ups and
  // run-downs whose time has passed. The plant reads it four times a cycle, mostly with no
  // pump running up or down: that case stays inline, reading neither the share nor the time
  // more than once.
  Extended Fraction(const Extended& simTime) {
    const Extended share = Share;
    Extended sum = 0;
    for (auto pump = Pumps.begin(); pump != Pumps.end(); ++pump) {
      if (pump->State == psRunning) {
        sum += share;
      } else if (pump->State != psStopped) {
        return FractionFrom(pump, simTime, sum);
      }
    }
    return sum;
  }

  std::uint8_t Running = 0;  // pumps started (Running or Starting)
  std::uint8_t Nominal = 0;  // pumps that together give full flow
  std::uint8_t Count = 0;    // pumps in the group
  Extended RunTime = 0;      // s, run-up and run-down time
  Extended Share = 0;        // 1 / Nominal: the fraction one pump at full speed gives
  std::vector<TPump> Pumps;

 private:
  // sum plus what the pumps from `first` on give now.
  Extended FractionFrom(std::vector<TPump>::iterator first, Extended simTime, Extended sum);
  // sum plus what a pump running up or down gives now, or sum when it has come to a stop.
  Extended AddRunningUpOrDown(TPump& pump, Extended simTime, Extended sum) const;
};

}  // namespace vormel

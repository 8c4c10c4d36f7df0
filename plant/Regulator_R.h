// The reactor power regulator: it moves the five control rod groups by 2 positions at a
// time, by hand, by the automatic modes (power, steam pressure, mean temperature) and by
// the limitation system's insertions. Positions run from 0 (fully in) to 350 (fully out).
// Withdrawal is blocked for 10 s after every action of the limitation system.
// Names: docs/glossary.md.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Types.h"
#include "plant/Pid.h"

namespace vormel {

struct TRodGroup {
  std::uint8_t Id = 0;
  std::int32_t PosMin = 0;
  std::int32_t PosMax = 350;
  std::int32_t Position = 0;
  bool Stuck = false;  // a stuck group moves no more (an instructor's malfunction)
};

// What decides whether rods may be withdrawn now.
struct TWithdrawClock {
  Extended SimTime = 0;         // s
  Extended LastActionTime = 0;  // s, the limitation system's last action
};

class TRegulator_R {
 public:
  // Groups 1..n, fully inserted.
  void CreateGroups(std::uint8_t n);
  // Start-up parameters of a run; clears the PID state.
  void Init(Extended tempBand, Extended pressureSpare2, Extended pressureSpare1,
            Extended tempSetPoint, Extended pressureSetPoint, Extended powerSetPoint);
  void SetPowerSetPoint(Extended p) { PowerSetPoint = p; }
  void SetCurrentGroup(std::uint8_t id) { CurrentGroup = id; }
  std::uint8_t GetCurrentGroup() const { return CurrentGroup; }
  void SetGroupPosition(std::uint8_t id, std::int32_t position);
  // 0 when no group has that id.
  std::int32_t GetGroupPosition(std::uint8_t id) const;

  // The first group (1..5) that can go up by 2 does, and becomes the current group.
  void Withdraw(const TWithdrawClock& clock);
  // The last group (5..1) that can go down by 2 does; the current group becomes the next
  // one to insert once it is in.
  void Insert();
  // Inserts until the current group is fully in (or nothing can move); at least once.
  void InsertCurrentGroupFully();
  // Inserts group by group until group 1 is fully in (or nothing can move).
  void InsertAllGroups();

  // The automatic steps, once a second; each is run only in its own reactor mode.
  void PowerModeStep(Extended reactorPower, Extended maxPowerByRunningRcp,
                     const TWithdrawClock& clock);
  void PressureModeStep(Extended pressureHPK, const TWithdrawClock& clock);
  void TempModeStep(Extended meanTempPO, Extended meanTempPOChange, Extended reactorPower,
                    const TWithdrawClock& clock);

  std::vector<TRodGroup> Groups;
  std::uint8_t CurrentGroup = 0;
  Extended PowerSetPoint = 0;     // W
  Extended PressureSetPoint = 0;  // Pa
  Extended TempSetPoint = 0;      // degC
  Extended PressureSpare1 = 0;    // Pa; a start-up parameter nothing reads
  Extended PressureSpare2 = 0;    // Pa; a start-up parameter nothing reads
  Extended TempBand = 0;          // K, half-width of the temperature dead band
  TPid Pid;

 private:
  // Moves one group; false when none could move.
  bool InsertOne();
  // Repeats Insert until group id is fully in, at least once; false when nothing moved.
  bool InsertUntilIn(std::uint8_t id);
};

}  // namespace vormel

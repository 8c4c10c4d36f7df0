// Valve positioners: TRegulator moves a valve one step at a time toward the position its
// measured input asks for (a proportional positioner with a dead band); TRegulatorSO_P adds
// the PID law that holds a steam pressure. Positions are per cent of travel.
// Names: docs/glossary.md.
#pragma once

#include <cstdint>

#include "core/Types.h"
#include "plant/Pid.h"

namespace vormel {

// What a positioner holds between seconds: its settings, its position and the input it last
// measured. Snapshots save it and give it back through TRegulator::Restore.
struct TRegulatorRecord {
  Extended InputValue = 0;  // last measured value handed to AutoStep
  Extended InputHigh = 0;   // upper end of the input band
  Extended InputLow = 0;    // lower end of the input band
  Extended Position = 0;    // per cent
  Extended PosMax = 0;      // per cent
  Extended PosMin = 0;      // per cent
  Extended Step = 0;        // per cent per move
  bool Auto = false;        // automatic ("A") or manual ("R")
  bool Lock = false;        // blocks manual moves; nothing in the plant sets it
  bool Hold = false;        // suspends automatic moves; nothing in the plant sets it
  Extended DeadBand = 0;    // per cent
  bool Direct = false;      // position rises with the input (true) or falls (false)
};

class TRegulator : private TRegulatorRecord {
 public:
  void Init(bool direct, bool autoMode, Extended deadBand, Extended step, Extended posMin,
            Extended posMax, Extended position, Extended inputLow, Extended inputHigh,
            Extended inputValue);
  void SetStepAndDeadBand(Extended step, Extended deadBand) {
    Step = step;
    DeadBand = deadBand;
  }
  void SetAuto() { Auto = true; }
  void SetManual() { Auto = false; }
  bool IsAuto() const { return Auto; }
  bool IsHeld() const { return Hold; }

  // One step, only when it stays within PosMin..PosMax (so the valve may stop up to one step
  // short of its end).
  void StepUp();
  void StepDown();
  // Operator moves: only in manual mode and when not locked.
  void ManualUp();
  void ManualDown();
  // Once a second: records x and, in automatic mode, steps toward the wanted position.
  void AutoStep(Extended x);

  Extended GetPosition() const { return Position; }
  void SetPosition(Extended p) {
    Position = p;
    Forget();
  }
  Extended GetRange() const { return PosMax - PosMin; }

  // Everything the positioner holds, and the same given back (a snapshot restored).
  const TRegulatorRecord& Record() const { return *this; }
  void Restore(const TRegulatorRecord& record) {
    TRegulatorRecord::operator=(record);
    Forget();
  }

  // The flow through the valve when `capacity` passes at full travel: position x capacity /
  // range, a zero range reported as Div reports it; with capacity 1 the opening. The plant
  // reads it every cycle, the valve moves at most once a second: the value is kept, and the
  // reference stays good, until the position or an end changes.
  const Extended& FlowAt(std::uint16_t capacity) const {
    if (FKeptCapacity != capacity) [[unlikely]]
      Keep(capacity);
    return FKeptFlow;
  }

 private:
  void Keep(std::uint16_t capacity) const;
  // Drops the kept flow: every change of the position or an end calls it.
  void Forget() { FKeptCapacity = 0; }

  mutable std::uint16_t FKeptCapacity = 0;  // capacity FKeptFlow was worked out for; 0: none
  mutable Extended FKeptFlow = 0;
};

class TRegulatorSO_P : public TRegulator {
 public:
  // Set-point in Pa; clears the PID state and sets its constants.
  void InitPid(Extended setPoint, Extended setPointSpare);
  // Once a second: a pressure below the set-point closes the valve by one step when the
  // controller output passes +5000, a pressure above it opens it below -5000. Moves the
  // valve whatever its mode; the callers decide when to run it.
  void PidStep(Extended x);

  Extended SetPoint = 0;       // Pa
  Extended SetPointSpare = 0;  // Pa; a start-up parameter nothing reads
  TPid Pid;
};

}  // namespace vormel

// A controller with a small whole number of steps: the pressuriser sprays (steps 1..3) and
// heaters (steps 1..5). The automatic rules that step them live with the per-second actions.
// Names: docs/glossary.md.
#pragma once

#include <cstdint>

namespace vormel {

class TStepControl {
 public:
  // Automatic, unlocked, not held.
  void Init(std::uint16_t step, std::uint16_t maxStep, std::uint16_t minStep);
  void StepUp() {
    if (Step < MaxStep) ++Step;
  }
  void StepDown() {
    if (Step > MinStep) --Step;
  }
  // Operator moves: only in manual mode and when not locked.
  void ManualUp() {
    if (!Auto && !Lock) StepUp();
  }
  void ManualDown() {
    if (!Auto && !Lock) StepDown();
  }
  void SetAuto() { Auto = true; }
  void SetManual() { Auto = false; }
  bool IsAuto() const { return Auto; }
  std::uint16_t GetStep() const { return Step; }

  std::uint16_t Step = 0;
  std::uint16_t MaxStep = 0;
  std::uint16_t MinStep = 0;
  bool Auto = false;
  bool Lock = false;  // blocks manual steps; nothing in the plant sets it
  bool Hold = false;  // suspends the automatic rules; nothing in the plant sets it
};

inline void TStepControl::Init(std::uint16_t step, std::uint16_t maxStep, std::uint16_t minStep) {
  Step = step;
  MaxStep = maxStep;
  MinStep = minStep;
  Auto = true;
  Lock = false;
  Hold = false;
}

}  // namespace vormel

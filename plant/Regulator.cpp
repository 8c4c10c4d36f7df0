#include "plant/Regulator.h"

#include <cmath>

#include "core/CheckedMath.h"

namespace vormel {

void TRegulator::Init(bool direct, bool autoMode, Extended deadBand, Extended step, Extended posMin,
                      Extended posMax, Extended position, Extended inputLow, Extended inputHigh,
                      Extended inputValue) {
  Direct = direct;
  Auto = autoMode;
  DeadBand = deadBand;
  Step = step;
  PosMin = posMin;
  PosMax = posMax;
  Position = position;
  InputLow = inputLow;
  InputHigh = inputHigh;
  InputValue = inputValue;
  Lock = false;
  Hold = false;
  Forget();
}

void TRegulator::Keep(std::uint16_t capacity) const {
  FKeptFlow = Div(Position * static_cast<Extended>(capacity), GetRange());
  FKeptCapacity = capacity;
}

void TRegulator::StepUp() {
  if (Position + Step <= PosMax) {
    Position += Step;
    Forget();
  }
}

void TRegulator::StepDown() {
  if (Position - Step >= PosMin) {
    Position -= Step;
    Forget();
  }
}

void TRegulator::ManualUp() {
  if (!Auto && !Lock) StepUp();
}

void TRegulator::ManualDown() {
  if (!Auto && !Lock) StepDown();
}

void TRegulator::AutoStep(Extended x) {
  InputValue = x;
  if (!Auto || Hold) return;
  const Extended f = (x - InputLow) / (InputHigh - InputLow);
  const Extended wanted = Direct ? PosMin + (PosMax - PosMin) * f : PosMax - (PosMax - PosMin) * f;
  if (std::fabs(wanted - Position) <= DeadBand) return;
  if (wanted <= Position) {
    StepDown();
  } else {
    StepUp();
  }
}

void TRegulatorSO_P::InitPid(Extended setPoint, Extended setPointSpare) {
  SetPoint = setPoint;
  SetPointSpare = setPointSpare;
  Pid.Reset();
}

void TRegulatorSO_P::PidStep(Extended x) {
  constexpr Extended kMoveLimit = 5000;  // controller output that moves the valve one step
  const Extended u = Pid.Step(SetPoint - x);
  if (u > kMoveLimit) {
    StepDown();
  } else if (u < -kMoveLimit) {
    StepUp();
  }
}

}  // namespace vormel

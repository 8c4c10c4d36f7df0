#include "plant/Regulator_R.h"

namespace vormel {
namespace {

constexpr std::int32_t kRodMove = 2;            // positions per move
constexpr Extended kWithdrawBlockTime = 10;     // s after a limitation action
constexpr Extended kPressureMoveLimit = 20000;  // PID output that moves the rods
constexpr Extended kFullPower = 3e9;            // W

}  // namespace

void TRegulator_R::CreateGroups(std::uint8_t n) {
  Groups.clear();
  for (std::uint8_t id = 1; id <= n; ++id)
    Groups.push_back(TRodGroup{id, 0, 350, 0, false});
}

void TRegulator_R::Init(Extended tempBand, Extended pressureSpare2, Extended pressureSpare1,
                        Extended tempSetPoint, Extended pressureSetPoint, Extended powerSetPoint) {
  TempBand = tempBand;
  PressureSpare2 = pressureSpare2;
  PressureSpare1 = pressureSpare1;
  TempSetPoint = tempSetPoint;
  PressureSetPoint = pressureSetPoint;
  PowerSetPoint = powerSetPoint;
  Pid.Reset();
}

void TRegulator_R::SetGroupPosition(std::uint8_t id, std::int32_t position) {
  for (TRodGroup& group : Groups) {
    if (group.Id == id) group.Position = position;
  }
}

std::int32_t TRegulator_R::GetGroupPosition(std::uint8_t id) const {
  for (const TRodGroup& group : Groups) {
    if (group.Id == id) return group.Position;
  }
  return 0;
}

void TRegulator_R::Withdraw(const TWithdrawClock& clock) {
  if (clock.SimTime < clock.LastActionTime + kWithdrawBlockTime) return;
  for (TRodGroup& group : Groups) {
    if (!group.Stuck && group.Position + kRodMove <= group.PosMax) {
      group.Position += kRodMove;
      CurrentGroup = group.Id;
      return;
    }
  }
}

bool TRegulator_R::InsertOne() {
  for (auto group = Groups.rbegin(); group != Groups.rend(); ++group) {
    if (!group->Stuck && group->Position - kRodMove >= group->PosMin) {
      group->Position -= kRodMove;
      CurrentGroup = group->Position > 0 || group->Id == 1 ? group->Id : group->Id - 1;
      return true;
    }
  }
  return false;
}

void TRegulator_R::Insert() {
  InsertOne();
}

bool TRegulator_R::InsertUntilIn(std::uint8_t id) {
  if (!InsertOne()) return false;
  while (GetGroupPosition(id) != 0) {
    if (!InsertOne()) break;
  }
  return true;
}

void TRegulator_R::InsertCurrentGroupFully() {
  InsertUntilIn(CurrentGroup);
}

void TRegulator_R::InsertAllGroups() {
  while (InsertUntilIn(CurrentGroup) && GetGroupPosition(1) != 0) {
  }
}

void TRegulator_R::PowerModeStep(Extended reactorPower, Extended maxPowerByRunningRcp,
                                 const TWithdrawClock& clock) {
  if (reactorPower > PowerSetPoint * 1.01L) {
    Insert();
  } else if (reactorPower < PowerSetPoint * 0.98L && reactorPower < maxPowerByRunningRcp) {
    Withdraw(clock);
  }
}

void TRegulator_R::PressureModeStep(Extended pressureHPK, const TWithdrawClock& clock) {
  const Extended u = Pid.Step(PressureSetPoint - pressureHPK);
  if (u > kPressureMoveLimit) {
    Withdraw(clock);
  } else if (u < -kPressureMoveLimit) {
    Insert();
  }
}

void TRegulator_R::TempModeStep(Extended meanTempPO, Extended meanTempPOChange,
                                Extended reactorPower, const TWithdrawClock& clock) {
  if (meanTempPO > TempSetPoint + TempBand && meanTempPOChange > 0) {
    Insert();
  } else if (meanTempPO < TempSetPoint - TempBand && reactorPower < kFullPower &&
             meanTempPOChange < 0) {
    Withdraw(clock);
  }
}

}  // namespace vormel

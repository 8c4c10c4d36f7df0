#include "control/UnitRegulator.h"

#include <algorithm>
#include <string>

#include "control/UnitState.h"
#include "plant/Valves.h"

namespace vormel {
namespace {

constexpr int kMsgModeNames = 908;                     // 908 + mode: the mode's name
constexpr Extended kTargetFraction = 0.998L;           // of the present power
constexpr Extended kTargetWithValvesClosed = 1.17e9L;  // W
constexpr Extended kDemandRate = 250000;               // W per second

bool ReactorModeAllowed(std::uint8_t reactorMode, std::uint8_t turbineMode) {
  switch (turbineMode) {
    case tmPower:
      return reactorMode <= rmTemperature;
    case tmPressure:
      return reactorMode == rmManual || reactorMode == rmPower;
    default:
      return true;
  }
}

bool TurbineModeAllowed(std::uint8_t reactorMode, std::uint8_t turbineMode) {
  switch (reactorMode) {
    case rmPower:
      return turbineMode <= tmPressure;
    case rmPressure:
    case rmTemperature:
      return turbineMode == tmManual || turbineMode == tmPower;
    default:
      return true;
  }
}

void AnnounceForbidden(TUnitState& p, std::uint8_t reactorMode, std::uint8_t turbineMode) {
  TAnnouncements& a = p.Services.Announcer;
  a.AnnounceText(a.MessageText(kMsgForbiddenModes) + " (" +
                     a.MessageText(kMsgModeNames + reactorMode) + " / " +
                     a.MessageText(kMsgModeNames + turbineMode) + ")",
                 kMsgForbiddenModes);
}

}  // namespace

bool SetReactorMode(TUnitState& p, std::uint8_t mode) {
  if (mode == rmManual && p.LimitSystem.IsAnyGroupActive()) return false;
  TRegulatorBloku& unit = p.UnitRegulator;
  const bool accepted = ReactorModeAllowed(mode, unit.TurbineMode);
  if (accepted) {
    unit.ReactorMode = mode;
  } else {
    AnnounceForbidden(p, mode, unit.TurbineMode);
  }
  if (unit.ReactorMode == rmPower) {
    p.UnitPowerTarget = p.ReactorPower * kTargetFraction;
    p.ReactorPowerDemand = p.UnitPowerTarget;
  }
  return accepted;
}

bool SetTurbineMode(TUnitState& p, std::uint8_t mode) {
  TRegulatorBloku& unit = p.UnitRegulator;
  const bool accepted = TurbineModeAllowed(unit.ReactorMode, mode);
  if (accepted) {
    unit.TurbineMode = mode;
  } else {
    AnnounceForbidden(p, unit.ReactorMode, mode);
  }
  switch (unit.TurbineMode) {
    case tmManual:
      p.TurbineValvePressureRegulator.SetManual();
      p.Regulators[vlTurbinePower].SetManual();
      break;
    case tmPower: {
      p.TurbinePowerSetpoint = p.PowerTG;
      TRegulator& valve = p.Regulators[vlTurbinePower];
      valve.Init(false, true, 0.05L, 0.05L, 0, 100, valve.GetPosition(),
                 p.TurbinePowerSetpoint * 0.99L, p.TurbinePowerSetpoint * 1.01L,
                 p.TurbinePowerSetpoint);
      break;
    }
    case tmPressure:
      p.TurbineValvePressureRegulator.SetAuto();
      break;
  }
  return accepted;
}

void SetModes(TUnitState& p, std::uint8_t reactorMode, std::uint8_t turbineMode) {
  SetReactorMode(p, reactorMode);
  SetTurbineMode(p, turbineMode);
}

void PowerDemandStep(TUnitState& p) {
  if (!p.StopValvesOpen && p.UnitPowerTarget > kTargetWithValvesClosed) {
    p.UnitPowerTarget = kTargetWithValvesClosed;
  }
  if (p.ReactorPower > p.UnitPowerTarget * 1.01L) {
    p.ReactorPowerDemand = p.ReactorPowerSetpoint =
        std::max(p.UnitPowerTarget, p.ReactorPowerDemand - kDemandRate);
  } else if (p.ReactorPower < p.UnitPowerTarget * 0.99L) {
    p.ReactorPowerDemand = p.ReactorPowerSetpoint =
        std::min(p.UnitPowerTarget, p.ReactorPowerDemand + kDemandRate);
  }
  p.ReactorRegulator.SetPowerSetPoint(p.ReactorPowerSetpoint);
}

}  // namespace vormel

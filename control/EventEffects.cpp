#include "control/EventEffects.h"

#include <string>

#include "control/UnitRegulator.h"
#include "plant/PlantState.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

// Messages of the generator breaker, announced by number with the same sound.
constexpr int kMsgConnected = 301, kMsgConnectionRefused = 302, kMsgBreakerOpened = 303;
constexpr int kMsgByReversePower = 304, kMsgByProtection = 305, kMsgByHand = 306;

constexpr Extended kSyncSpeedLow = 2970, kSyncSpeedHigh = 3030;  // rpm the breaker may close at
constexpr Extended kAmbientHigh = 30, kAmbientLow = -20;         // degC

void Announce(TPlantState& p, int message) {
  p.Services.Announcer.Announce(message, message);
}

// Codes base .. base + 3 of a valve positioner or a step control: automatic, manual, up, down.
template <class Control>
bool ModeCommand(Control& control, std::uint16_t code, std::uint16_t base) {
  switch (code - base) {
    case 0:
      control.SetAuto();
      return true;
    case 1:
      control.SetManual();
      return true;
    case 2:
      control.ManualUp();
      return true;
    case 3:
      control.ManualDown();
      return true;
    default:
      return false;
  }
}

// Codes up, up + 1 of a manual valve: one step up, one step down.
bool UpDown(TRegulator& valve, std::uint16_t code, std::uint16_t up) {
  if (code == up) {
    valve.ManualUp();
  } else if (code == up + 1) {
    valve.ManualDown();
  } else {
    return false;
  }
  return true;
}

// Codes start, start + 1 of a pump group: start one, stop one.
bool PumpCommand(TPlantState& p, TCerpadla& group, std::uint16_t code, std::uint16_t start) {
  if (code == start) {
    group.StartOne(p.SimTime);
  } else if (code == start + 1) {
    group.Stop(false, p.SimTime);
  } else {
    return false;
  }
  return true;
}

void CloseBreaker(TPlantState& p) {
  if (p.BreakerClosed) return;
  if (InRangeValue(p.SpeedTG, kSyncSpeedLow, kSyncSpeedHigh)) {
    p.BreakerClosed = true;
    Announce(p, kMsgConnected);
  } else {
    Announce(p, kMsgConnectionRefused);
  }
}

void OpenBreaker(TPlantState& p, std::uint8_t source) {
  if (!p.BreakerClosed) return;
  p.BreakerClosed = false;
  Announce(p, kMsgBreakerOpened);
  switch (source) {
    case etTurbineProtection:
      Announce(p, kMsgByProtection);
      break;
    case etReversePower:
      Announce(p, kMsgByReversePower);
      break;
    case etOperator:
      Announce(p, kMsgByHand);
      break;
  }
}

bool RodsAndModes(TPlantState& p, std::uint16_t code) {
  TRegulator_R& rods = p.ReactorRegulator;
  const bool manual = p.UnitRegulator.ReactorMode == rmManual;
  switch (code) {
    case 1000:
      SetReactorMode(p, rmManual);
      return true;
    case 1002:
      SetReactorMode(p, rmPower);
      return true;
    case 1003:
      SetReactorMode(p, rmPressure);
      return true;
    case 1004:
      SetReactorMode(p, rmTemperature);
      return true;
    case 1005:
      if (manual) rods.Withdraw({p.SimTime, p.LimitSystem.LastActionTime});
      return true;
    case 1006:
      if (manual) rods.Insert();
      return true;
    case 1007:
      rods.InsertCurrentGroupFully();
      return true;
    case 1008:
      rods.InsertAllGroups();
      return true;
    case 1009:
      rods.Insert();
      return true;
    case 1010:
      SetTurbineMode(p, tmManual);
      return true;
    case 1011:
      SetTurbineMode(p, tmPower);
      return true;
    case 1012:
      SetTurbineMode(p, tmPressure);
      return true;
    default:
      return false;
  }
}

bool TurbineAndGrid(TPlantState& p, const TEvent& event) {
  switch (event.Code) {
    case 2070:
      p.TurbineValvePressureRegulator.ManualUp();
      p.Regulators[11].ManualUp();
      return true;
    case 2071:
      p.TurbineValvePressureRegulator.ManualDown();
      p.Regulators[11].ManualDown();
      return true;
    case 2110:
      p.StopValvesOpen = true;
      return true;
    case 2112:
      p.StopValvesOpen = false;
      return true;
    case 2120:
      CloseBreaker(p);
      return true;
    case 2121:
      OpenBreaker(p, event.Type);
      return true;
    case 3010:
      if (p.AmbientTemp <= kAmbientHigh - 1) p.AmbientTemp += 1;
      return true;
    case 3011:
      if (p.AmbientTemp >= kAmbientLow + 1) p.AmbientTemp -= 1;
      return true;
    default:
      return false;
  }
}

bool Valves(TPlantState& p, std::uint16_t code) {
  auto& r = p.Regulators;
  return ModeCommand(p.StepControls[0], code, 1030) || ModeCommand(p.StepControls[1], code, 1040) ||
         ModeCommand(r[0], code, 1050) || UpDown(r[7], code, 1054) || UpDown(r[6], code, 1056) ||
         ModeCommand(r[1], code, 1060) || ModeCommand(r[2], code, 2020) ||
         ModeCommand(r[3], code, 2030) || ModeCommand(r[5], code, 2040) ||
         ModeCommand(r[4], code, 2050) || ModeCommand(p.SteamDumpCondRegulator, code, 2060) ||
         UpDown(r[12], code, 2080) || UpDown(r[13], code, 2090) || UpDown(r[14], code, 2100) ||
         ModeCommand(r[15], code, 2130);
}

bool Pumps(TPlantState& p, std::uint16_t code) {
  return PumpCommand(p, p.RcpGroup, code, 1020) || PumpCommand(p, p.FeedPumpGroup, code, 2000) ||
         PumpCommand(p, p.CondensatePumpGroup, code, 2010) ||
         PumpCommand(p, p.CoolingPumpGroup, code, 3000);
}

// Consumed by the limitation causes and the turbine protections before the drain; nothing
// of their own when drained.
bool Buttons(std::uint16_t code) {
  return code == 0 || code == 1070 || code == 1072 || code == 1073 || code == 2111;
}

}  // namespace

void CarryOut(TPlantState& p, const TEvent& event) {
  const std::uint16_t code = event.Code;
  if (Buttons(code) || RodsAndModes(p, code) || TurbineAndGrid(p, event) || Valves(p, code) ||
      Pumps(p, code)) {
    return;
  }
  p.Services.Log.WriteErrorLog("Unknown EventCode: " + std::to_string(code));
}

}  // namespace vormel

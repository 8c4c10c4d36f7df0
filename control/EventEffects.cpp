#include "control/EventEffects.h"

#include <string>

#include "control/EventCodes.h"
#include "control/UnitRegulator.h"
#include "control/UnitState.h"
#include "plant/Valves.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

// Messages of the generator breaker, announced by number with the same sound.
constexpr int kMsgConnected = 301, kMsgBreakerOpened = 303;
constexpr int kMsgByReversePower = 304, kMsgByProtection = 305, kMsgByHand = 306;

void Announce(TUnitState& p, int message) {
  p.Services.Announcer.Announce(message, message);
}

// Codes base .. base + 3 of a valve positioner or a step control: automatic, manual, up, down.
template <class Control>
bool ModeCommand(Control& control, std::uint16_t code, std::uint16_t base) {
  switch (code - base) {
    case mcAutomatic:
      control.SetAuto();
      return true;
    case mcManual:
      control.SetManual();
      return true;
    case mcUp:
      control.ManualUp();
      return true;
    case mcDown:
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
bool PumpCommand(TUnitState& p, TCerpadla& group, std::uint16_t code, std::uint16_t start) {
  if (code == start) {
    group.StartOne(p.SimTime);
  } else if (code == start + 1) {
    group.Stop(false, p.SimTime);
  } else {
    return false;
  }
  return true;
}

void CloseBreaker(TUnitState& p) {
  if (p.BreakerClosed) return;
  if (InRangeValue(p.SpeedTG, kSyncSpeedLow, kSyncSpeedHigh)) {
    p.BreakerClosed = true;
    Announce(p, kMsgConnected);
  } else {
    Announce(p, kMsgConnectionRefused);
  }
}

void OpenBreaker(TUnitState& p, std::uint8_t source) {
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

bool RodsAndModes(TUnitState& p, std::uint16_t code) {
  TRegulator_R& rods = p.ReactorRegulator;
  const bool manual = p.UnitRegulator.ReactorMode == rmManual;
  switch (code) {
    case ecReactorModeManual:
      SetReactorMode(p, rmManual);
      return true;
    case ecReactorModePower:
      SetReactorMode(p, rmPower);
      return true;
    case ecReactorModePressure:
      SetReactorMode(p, rmPressure);
      return true;
    case ecReactorModeTemperature:
      SetReactorMode(p, rmTemperature);
      return true;
    case ecRodsOut:
      if (manual) rods.Withdraw({p.SimTime, p.LimitSystem.LastActionTime});
      return true;
    case ecRodsIn:
      if (manual) rods.Insert();
      return true;
    case ecInsertCurrentGroup:
      rods.InsertCurrentGroupFully();
      return true;
    case ecInsertAllGroups:
      rods.InsertAllGroups();
      return true;
    case ecInsertOneStep:
      rods.Insert();
      return true;
    case ecTurbineModeManual:
      SetTurbineMode(p, tmManual);
      return true;
    case ecTurbineModePower:
      SetTurbineMode(p, tmPower);
      return true;
    case ecTurbineModePressure:
      SetTurbineMode(p, tmPressure);
      return true;
    default:
      return false;
  }
}

bool TurbineAndGrid(TUnitState& p, const TEvent& event) {
  switch (event.Code) {
    case ecTurbineValveUp:
      p.TurbineValvePressureRegulator.ManualUp();
      p.Regulators[vlTurbinePower].ManualUp();
      return true;
    case ecTurbineValveDown:
      p.TurbineValvePressureRegulator.ManualDown();
      p.Regulators[vlTurbinePower].ManualDown();
      return true;
    case ecOpenStopValves:
      p.StopValvesOpen = true;
      return true;
    case ecCloseStopValves:
      p.StopValvesOpen = false;
      return true;
    case ecCloseBreaker:
      CloseBreaker(p);
      return true;
    case ecOpenBreaker:
      OpenBreaker(p, event.Type);
      return true;
    case ecAmbientUp:
      if (p.AmbientTemp <= kAmbientHigh - 1) p.AmbientTemp += 1;
      return true;
    case ecAmbientDown:
      if (p.AmbientTemp >= kAmbientLow + 1) p.AmbientTemp -= 1;
      return true;
    default:
      return false;
  }
}

bool Valves(TUnitState& p, std::uint16_t code) {
  auto& r = p.Regulators;
  return ModeCommand(p.StepControls[scSprays], code, ecSprays) ||
         ModeCommand(p.StepControls[scHeaters], code, ecHeaters) ||
         ModeCommand(r[vlMakeupPO], code, ecMakeupPO) ||
         UpDown(r[vlBoricAcid], code, ecBoricAcidUp) ||
         UpDown(r[vlCleanCondensate], code, ecCleanCondensateUp) ||
         ModeCommand(r[vlDischargePO], code, ecDischargePO) ||
         ModeCommand(r[vlFeedwater], code, ecFeedwaterValve) ||
         ModeCommand(r[vlCondensateToNN], code, ecCondensateToNN) ||
         ModeCommand(r[vlDischargeKond], code, ecDischargeKond) ||
         ModeCommand(r[vlMakeupKond], code, ecMakeupKond) ||
         ModeCommand(p.SteamDumpCondRegulator, code, ecSteamDumpCond) ||
         UpDown(r[vlSteamNTO], code, ecSteamNTOUp) || UpDown(r[vlSteamVTO], code, ecSteamVTOUp) ||
         UpDown(r[vlSteamNN], code, ecSteamNNUp) ||
         ModeCommand(r[vlSteamDumpAtm], code, ecSteamDumpAtm);
}

bool Pumps(TUnitState& p, std::uint16_t code) {
  return PumpCommand(p, p.RcpGroup, code, ecRcpStart) ||
         PumpCommand(p, p.FeedPumpGroup, code, ecFeedPumpStart) ||
         PumpCommand(p, p.CondensatePumpGroup, code, ecCondensatePumpStart) ||
         PumpCommand(p, p.CoolingPumpGroup, code, ecCoolingPumpStart);
}

// Consumed by the limitation causes and the turbine protections before the drain; nothing
// of their own when drained.
bool Buttons(std::uint16_t code) {
  return code == ecCancelled || code == ecLimitButtonA || code == ecLimitButtonC ||
         code == ecLimitButtonD || code == ecProtectionButton;
}

}  // namespace

void CarryOut(TUnitState& p, const TEvent& event) {
  const std::uint16_t code = event.Code;
  if (Buttons(code) || RodsAndModes(p, code) || TurbineAndGrid(p, event) || Valves(p, code) ||
      Pumps(p, code)) {
    return;
  }
  p.Services.Log.WriteErrorLog("Unknown EventCode: " + std::to_string(code));
}

}  // namespace vormel

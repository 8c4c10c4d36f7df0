#include "control/Koordinator.h"

#include <charconv>
#include <string>

#include "control/EventCodes.h"
#include "control/UnitRegulator.h"
#include "control/UnitState.h"
#include "plant/Valves.h"
#include "support/NumberFormat.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

using P = TPlantVariables;

constexpr Extended kModeGuardTime = 10;  // s after a limitation action

// The levels (m) outside which the steam generator's feedwater valve goes back to
// automatic and takes bigger steps.
constexpr Extended kLevelPGLow = 2.35L, kLevelPGHigh = 2.75L;

// The controls that the rules switch back to automatic.
enum class TSwitched : std::uint8_t {
  Heaters,         // pressuriser heaters in manual mode
  HeatersStepped,  // pressuriser heaters above their first step, in any mode
  Sprays,          // pressuriser sprays in manual mode
  Valve,           // a valve positioner in manual mode
  SteamDumpCond,   // the condenser steam dump in manual mode
};

// When a rule's quantity calls for automatic: above High, below Low, or outside Low..High.
enum class TLeaves : std::uint8_t { Above, Below, Band };

// One rule: the control it switches, the quantity and its limits, and its message. The
// message shows the limit ("%s", in Unit after dividing by Scale) or the value ("%4.2f",
// likewise), as its text in the message table asks.
struct TSwitchRule {
  std::int32_t Message;
  TSwitched Control;
  TValve Valve;  // for TSwitched::Valve
  Extended TPlantVariables::*Quantity;
  TLeaves When;
  Extended Low;
  Extended High;
  Extended Scale;
  const char* Unit;
};

constexpr Extended kMPa = 1e6L;
constexpr Extended kPressurePOHigh = 16.7e6L, kPressurePOLow = 14.7e6L;  // Pa
constexpr Extended kLevelKOHigh = 10.77L, kLevelKOLow = 6.77L;           // m
constexpr Extended kHeatersUncovered = 4.77L;                            // m

// Messages 500 to 514, in the order they are checked.
constexpr TSwitchRule kSwitchRules[] = {
    {500, TSwitched::Heaters, vlMakeupPO, &P::PressurePO, TLeaves::Above, 0, kPressurePOHigh, kMPa,
     "MPa"},
    {501, TSwitched::Heaters, vlMakeupPO, &P::PressurePO, TLeaves::Below, kPressurePOLow, 0, kMPa,
     "MPa"},
    {502, TSwitched::Sprays, vlMakeupPO, &P::PressurePO, TLeaves::Above, 0, kPressurePOHigh, kMPa,
     "MPa"},
    {503, TSwitched::Sprays, vlMakeupPO, &P::PressurePO, TLeaves::Below, kPressurePOLow, 0, kMPa,
     "MPa"},
    // Every second while it holds.
    {504, TSwitched::HeatersStepped, vlMakeupPO, &P::LevelKO, TLeaves::Below, kHeatersUncovered, 0,
     1, "m"},
    {505, TSwitched::Valve, vlDischargePO, &P::LevelKO, TLeaves::Above, 0, kLevelKOHigh, 1, "m"},
    {506, TSwitched::Valve, vlMakeupPO, &P::LevelKO, TLeaves::Above, 0, kLevelKOHigh, 1, "m"},
    {507, TSwitched::Valve, vlMakeupPO, &P::LevelKO, TLeaves::Below, kLevelKOLow, 0, 1, "m"},
    {508, TSwitched::Valve, vlDischargePO, &P::LevelKO, TLeaves::Below, kLevelKOLow, 0, 1, "m"},
    {509, TSwitched::Valve, vlFeedwater, &P::LevelPG, TLeaves::Band, kLevelPGLow, kLevelPGHigh, 1,
     "m"},
    {510, TSwitched::Valve, vlCondensateToNN, &P::LevelNN, TLeaves::Band, 2.45L, 2.65L, 1, "m"},
    {511, TSwitched::Valve, vlMakeupKond, &P::LevelKond, TLeaves::Band, 0.7L, 0.9L, 1, "m"},
    {512, TSwitched::Valve, vlDischargeKond, &P::LevelKond, TLeaves::Band, 0.7L, 0.9L, 1, "m"},
    {513, TSwitched::SteamDumpCond, vlMakeupPO, &P::PressureHPK, TLeaves::Band, 6.2e6L, 6.8e6L,
     kMPa, "MPa"},
    {514, TSwitched::Valve, vlSteamDumpAtm, &P::PressureHPK, TLeaves::Band, 6.2e6L, 7.2e6L, kMPa,
     "MPa"},
};

// Messages of the pump automatics: started, and + 1 stopped, by reactor power; pumps tripped
// on a low level.
constexpr int kMsgCondensatePumps = 515, kMsgFeedPumps = 517, kMsgCoolingPumps = 519;
constexpr int kMsgFeedPumpsTripped = 521, kMsgCondensatePumpsTripped = 522;

bool Outside(Extended x, Extended low, Extended high) {
  return !InRangeValue(x, low, high);
}

bool Leaves(const TSwitchRule& rule, Extended x) {
  switch (rule.When) {
    case TLeaves::Above:
      return x > rule.High;
    case TLeaves::Below:
      return x < rule.Low;
    case TLeaves::Band:
      return Outside(x, rule.Low, rule.High);
  }
  return false;
}

// Whether the rule's control is in the mode the rule looks for.
bool Watched(TUnitState& p, const TSwitchRule& rule) {
  switch (rule.Control) {
    case TSwitched::Heaters:
      return !p.StepControls[scHeaters].IsAuto();
    case TSwitched::HeatersStepped:
      return p.StepControls[scHeaters].GetStep() > 1;
    case TSwitched::Sprays:
      return !p.StepControls[scSprays].IsAuto();
    case TSwitched::Valve:
      return !p.Regulators[rule.Valve].IsAuto();
    case TSwitched::SteamDumpCond:
      return !p.SteamDumpCondRegulator.IsAuto();
  }
  return false;
}

void SetAuto(TUnitState& p, const TSwitchRule& rule) {
  switch (rule.Control) {
    case TSwitched::Heaters:
    case TSwitched::HeatersStepped:
      p.StepControls[scHeaters].SetAuto();
      break;
    case TSwitched::Sprays:
      p.StepControls[scSprays].SetAuto();
      break;
    case TSwitched::Valve:
      p.Regulators[rule.Valve].SetAuto();
      break;
    case TSwitched::SteamDumpCond:
      p.SteamDumpCondRegulator.SetAuto();
      break;
  }
}

// A value with two decimals, at least four characters wide: the "%4.2f" of the texts.
std::string ValueText(Extended value) {
  std::string text = FormatFixed(value, 2);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return text;
}

// A limit as written in the texts: its shortest decimal form and the unit.
std::string LimitText(Extended limit, const char* unit) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(limit)).ptr;
  return std::string(digits, end) + " " + unit;
}

// Message n's text in the operator's language with its one placeholder filled: a limit for
// "%s", a value for "%4.2f".
void AnnounceValue(TUnitState& p, int n, Extended value) {
  TAnnouncements& a = p.Services.Announcer;
  a.AnnounceText(FillPlaceholder(a.MessageText(n), "%4.2f", ValueText(value)), n);
}

void AnnounceRule(TUnitState& p, const TSwitchRule& rule, Extended value) {
  TAnnouncements& a = p.Services.Announcer;
  const std::string format = a.MessageText(rule.Message);
  const Extended limit = rule.When == TLeaves::Below ? rule.Low : rule.High;
  const std::string text =
      format.find("%4.2f") != std::string::npos
          ? FillPlaceholder(format, "%4.2f", ValueText(value / rule.Scale))
          : FillPlaceholder(format, "%s", LimitText(limit / rule.Scale, rule.Unit));
  a.AnnounceText(text, rule.Message);
}

// Messages 500 to 514: manual regulators switched back to automatic, in table order.
void SwitchToAutomatic(TUnitState& p) {
  for (const TSwitchRule& rule : kSwitchRules) {
    const Extended value = p.*rule.Quantity;
    if (Watched(p, rule) && Leaves(rule, value)) {
      SetAuto(p, rule);
      AnnounceRule(p, rule, value);
    }
  }
}

// Reactor power (W) above which one more pump starts, and below which one stops, by the
// number of pumps started; 0 where there is no rule.
struct TPumpRule {
  Extended StartAbove;
  Extended StopBelow;
};

// One pump started or stopped by reactor power; announces msgStarted or msgStarted + 1.
template <std::size_t N>
void PumpsByPower(TUnitState& p, TCerpadla& group, const TPumpRule (&rules)[N], int msgStarted) {
  const std::uint8_t before = group.GetRunning();
  if (before < N) {
    const TPumpRule& rule = rules[before];
    if (rule.StartAbove > 0 && p.ReactorPower > rule.StartAbove) {
      group.StartOne(p.SimTime);
    } else if (rule.StopBelow > 0 && p.ReactorPower < rule.StopBelow) {
      group.Stop(false, p.SimTime);
    }
  }
  if (group.GetRunning() > before) p.Services.Announcer.Announce(msgStarted, msgStarted);
  if (group.GetRunning() < before) p.Services.Announcer.Announce(msgStarted + 1, msgStarted + 1);
}

constexpr TPumpRule kCondensateRules[5] = {
    {9e7L, 0}, {9e8L, 0}, {1.8e9L, 4.5e8L}, {0, 1.2e9L}, {0, 2.7e9L}};
// Feedwater and cooling water pumps follow the same rule.
constexpr TPumpRule kFeedRules[4] = {{9e7L, 0}, {1.2e9L, 0}, {0, 7.5e8L}, {0, 2.7e9L}};

}  // namespace

void ModeGuard(TUnitState& p) {
  if (p.SimTime < p.LimitSystem.LastActionTime + kModeGuardTime) {
    SetReactorMode(p, rmPower);
    if (p.StopValvesOpen && p.BreakerClosed) SetTurbineMode(p, tmPressure);
  }
  if (p.PowerElNet <= 0 && p.BreakerClosed) {
    p.EventCalendar.Add(ecOpenBreaker, etReversePower, p.SimTime);
  }
  if (!p.StopValvesOpen) {
    for (std::uint16_t code : {ecTurbineModePower, ecTurbineModePressure, ecTurbineValveUp}) {
      p.EventCalendar.Cancel(code);
    }
    SetTurbineMode(p, tmManual);
    p.TurbineValvePressureRegulator.SetPosition(0);
    for (TValve valve : {vlTurbinePower, vlSteamNTO, vlSteamVTO, vlSteamNN})
      p.Regulators[valve].SetPosition(0);
  }
}

void PlantAutomatics(TUnitState& p) {
  SwitchToAutomatic(p);

  TRegulator& feedwaterValve = p.Regulators[vlFeedwater];
  if (Outside(p.LevelPG, kLevelPGLow, kLevelPGHigh)) {
    feedwaterValve.SetStepAndDeadBand(2.0L, 2.0L);
  } else if (p.ReactorPower > 1.5e9L) {
    feedwaterValve.SetStepAndDeadBand(1.0L, 1.0L);
  } else {
    feedwaterValve.SetStepAndDeadBand(0.5L, 0.5L);
  }
  const Extended valveStep = InRangeValue(p.PressureHPK, 6.1e6L, 6.5e6L) ? 0.5L : 1.0L;
  p.TurbineValvePressureRegulator.SetStepAndDeadBand(valveStep, valveStep);

  PumpsByPower(p, p.CondensatePumpGroup, kCondensateRules, kMsgCondensatePumps);
  PumpsByPower(p, p.FeedPumpGroup, kFeedRules, kMsgFeedPumps);
  PumpsByPower(p, p.CoolingPumpGroup, kFeedRules, kMsgCoolingPumps);

  if (p.LevelNN < 0.1L) {
    p.FeedPumpGroup.Stop(true, p.SimTime);
    AnnounceValue(p, kMsgFeedPumpsTripped, p.LevelNN);
  }
  if (p.LevelKond < 0.1L) {
    p.CondensatePumpGroup.Stop(true, p.SimTime);
    AnnounceValue(p, kMsgCondensatePumpsTripped, p.LevelKond);
  }
  if (p.FlowKond <= 0) p.Regulators[vlSteamNTO].StepDown();
  if (p.FlowNv <= 0) p.Regulators[vlSteamVTO].StepDown();
  if (p.PressureHPK < 6.1e6L) {
    p.Regulators[vlSteamVTO].SetPosition(0);
    p.Regulators[vlSteamNN].SetPosition(0);
  }
}

std::vector<int> AutomaticMessages() {
  std::vector<int> messages;
  for (const TSwitchRule& rule : kSwitchRules)
    messages.push_back(rule.Message);
  for (int started : {kMsgCondensatePumps, kMsgFeedPumps, kMsgCoolingPumps}) {
    messages.push_back(started);
    messages.push_back(started + 1);
  }
  messages.push_back(kMsgFeedPumpsTripped);
  messages.push_back(kMsgCondensatePumpsTripped);
  return messages;
}

}  // namespace vormel

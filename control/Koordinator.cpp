#include "control/Koordinator.h"

#include <string>

#include "control/UnitRegulator.h"
#include "plant/PlantState.h"
#include "support/NumberFormat.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr Extended kModeGuardTime = 10;  // s after a limitation action

// Event codes the mode guard schedules or cancels.
constexpr std::uint16_t kOpenBreaker = 2121;
constexpr std::uint16_t kTurbineModePower = 1011, kTurbineModePressure = 1012;
constexpr std::uint16_t kTurbineValveUp = 2070;

// Message n's text in the operator's language with its one placeholder filled: a fixed text
// for "%s", a value with two decimals for "%4.2f".
void AnnounceWith(TPlantState& p, int n, const std::string& argument) {
  TAnnouncements& a = p.Services.Announcer;
  a.AnnounceText(FillPlaceholder(a.MessageText(n), "%s", argument), n);
}

void AnnounceValue(TPlantState& p, int n, Extended value) {
  std::string text = FormatFixed(value, 2);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  TAnnouncements& a = p.Services.Announcer;
  a.AnnounceText(FillPlaceholder(a.MessageText(n), "%4.2f", text), n);
}

bool Outside(Extended x, Extended low, Extended high) {
  return !InRangeValue(x, low, high);
}

// Messages 500 to 514: manual regulators switched back to automatic, in table order.
void SwitchToAutomatic(TPlantState& p) {
  TStepControl& sprays = p.StepControls[0];
  TStepControl& heaters = p.StepControls[1];
  TRegulator* const r = p.Regulators.data();
  const Extended pressure = p.PressurePO;  // Pa
  const Extended level = p.LevelKO;        // m

  if (!heaters.IsAuto() && pressure > 16.7e6L) {
    heaters.SetAuto();
    AnnounceWith(p, 500, "16.7 MPa");
  }
  if (!heaters.IsAuto() && pressure < 14.7e6L) {
    heaters.SetAuto();
    AnnounceWith(p, 501, "14.7 MPa");
  }
  if (!sprays.IsAuto() && pressure > 16.7e6L) {
    sprays.SetAuto();
    AnnounceWith(p, 502, "16.7 MPa");
  }
  if (!sprays.IsAuto() && pressure < 14.7e6L) {
    sprays.SetAuto();
    AnnounceWith(p, 503, "14.7 MPa");
  }
  if (heaters.GetStep() > 1 && level < 4.77L) {  // every second while it holds
    heaters.SetAuto();
    AnnounceWith(p, 504, "4.77 m");
  }
  if (!r[1].IsAuto() && level > 10.77L) {
    r[1].SetAuto();
    AnnounceWith(p, 505, "10.77 m");
  }
  if (!r[0].IsAuto() && level > 10.77L) {
    r[0].SetAuto();
    AnnounceWith(p, 506, "10.77 m");
  }
  if (!r[0].IsAuto() && level < 6.77L) {
    r[0].SetAuto();
    AnnounceWith(p, 507, "6.77 m");
  }
  if (!r[1].IsAuto() && level < 6.77L) {
    r[1].SetAuto();
    AnnounceWith(p, 508, "6.77 m");
  }
  if (!r[2].IsAuto() && Outside(p.LevelPG, 2.35L, 2.75L)) {
    r[2].SetAuto();
    AnnounceValue(p, 509, p.LevelPG);
  }
  if (!r[3].IsAuto() && Outside(p.LevelNN, 2.45L, 2.65L)) {
    r[3].SetAuto();
    AnnounceValue(p, 510, p.LevelNN);
  }
  if (!r[4].IsAuto() && Outside(p.LevelKond, 0.7L, 0.9L)) {
    r[4].SetAuto();
    AnnounceValue(p, 511, p.LevelKond);
  }
  if (!r[5].IsAuto() && Outside(p.LevelKond, 0.7L, 0.9L)) {
    r[5].SetAuto();
    AnnounceValue(p, 512, p.LevelKond);
  }
  if (!p.SteamDumpCondRegulator.IsAuto() && Outside(p.PressureHPK, 6.2e6L, 6.8e6L)) {
    p.SteamDumpCondRegulator.SetAuto();
    AnnounceValue(p, 513, p.PressureHPK / 1e6L);
  }
  if (!r[15].IsAuto() && Outside(p.PressureHPK, 6.2e6L, 7.2e6L)) {
    r[15].SetAuto();
    AnnounceValue(p, 514, p.PressureHPK / 1e6L);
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
void PumpsByPower(TPlantState& p, TCerpadla& group, const TPumpRule (&rules)[N], int msgStarted) {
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

void ModeGuard(TPlantState& p) {
  if (p.SimTime < p.LimitSystem.LastActionTime + kModeGuardTime) {
    SetReactorMode(p, rmPower);
    if (p.StopValvesOpen && p.BreakerClosed) SetTurbineMode(p, tmPressure);
  }
  if (p.PowerElNet <= 0 && p.BreakerClosed) {
    p.EventCalendar.Add(kOpenBreaker, etReversePower, p.SimTime);
  }
  if (!p.StopValvesOpen) {
    for (std::uint16_t code : {kTurbineModePower, kTurbineModePressure, kTurbineValveUp}) {
      p.EventCalendar.Cancel(code);
    }
    SetTurbineMode(p, tmManual);
    p.TurbineValvePressureRegulator.SetPosition(0);
    for (int valve : {11, 12, 13, 14})
      p.Regulators[valve].SetPosition(0);
  }
}

void PlantAutomatics(TPlantState& p) {
  SwitchToAutomatic(p);

  TRegulator& feedwaterValve = p.Regulators[2];
  if (Outside(p.LevelPG, 2.35L, 2.75L)) {
    feedwaterValve.SetStepAndDeadBand(2.0L, 2.0L);
  } else if (p.ReactorPower > 1.5e9L) {
    feedwaterValve.SetStepAndDeadBand(1.0L, 1.0L);
  } else {
    feedwaterValve.SetStepAndDeadBand(0.5L, 0.5L);
  }
  const Extended valveStep = InRangeValue(p.PressureHPK, 6.1e6L, 6.5e6L) ? 0.5L : 1.0L;
  p.TurbineValvePressureRegulator.SetStepAndDeadBand(valveStep, valveStep);

  PumpsByPower(p, p.CondensatePumpGroup, kCondensateRules, 515);
  PumpsByPower(p, p.FeedPumpGroup, kFeedRules, 517);
  PumpsByPower(p, p.CoolingPumpGroup, kFeedRules, 519);

  if (p.LevelNN < 0.1L) {
    p.FeedPumpGroup.Stop(true, p.SimTime);
    AnnounceValue(p, 521, p.LevelNN);
  }
  if (p.LevelKond < 0.1L) {
    p.CondensatePumpGroup.Stop(true, p.SimTime);
    AnnounceValue(p, 522, p.LevelKond);
  }
  if (p.FlowKond <= 0) p.Regulators[12].StepDown();
  if (p.FlowNv <= 0) p.Regulators[13].StepDown();
  if (p.PressureHPK < 6.1e6L) {
    p.Regulators[13].SetPosition(0);
    p.Regulators[14].SetPosition(0);
  }
}

}  // namespace vormel

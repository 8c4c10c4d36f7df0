#include "control/RegulatorSteps.h"

#include "control/UnitState.h"
#include "plant/Valves.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr Extended kLowLevelKO = 4.77L;          // m: heaters uncovered below it
constexpr Extended kSteamPressureBand = 200000;  // Pa around the nominal for turbine Power

}  // namespace

void HeaterStep(TUnitState& p) {
  TStepControl& heaters = p.StepControls[scHeaters];
  if (!heaters.IsAuto() || heaters.Hold) return;
  const std::uint16_t step = heaters.GetStep();
  if (p.LevelKO > kLowLevelKO && step < 5 && p.PressurePO < kHeaterOn[step]) {
    heaters.StepUp();
  } else if ((step > 1 && p.PressurePO > kHeaterOff[step]) || p.LevelKO < kLowLevelKO) {
    heaters.StepDown();
  }
}

void SprayStep(TUnitState& p) {
  TStepControl& sprays = p.StepControls[scSprays];
  if (!sprays.IsAuto() || sprays.Hold) return;
  const std::uint16_t step = sprays.GetStep();
  if (step < 3 && p.PressurePO > kSprayOn[step]) {
    sprays.StepUp();
  } else if (step >= 2 && p.PressurePO < kSprayOff[step]) {
    sprays.StepDown();
  }
}

void PrimaryRegulatorSteps(TUnitState& p) {
  p.Regulators[vlMakeupPO].AutoStep(p.LevelKO);
  p.Regulators[vlDischargePO].AutoStep(p.LevelKO);
  const TWithdrawClock clock{p.SimTime, p.LimitSystem.LastActionTime};
  TRegulator_R& rods = p.ReactorRegulator;
  switch (p.UnitRegulator.ReactorMode) {
    case rmPressure:
      rods.PressureModeStep(p.PressureHPK, clock);
      break;
    case rmPower:
      rods.PowerModeStep(p.ReactorPower, p.MaxPowerByRunningRcp, clock);
      break;
    case rmTemperature:
      rods.TempModeStep(p.MeanTempPO, p.MeanTempPOChange, p.ReactorPower, clock);
      break;
  }
  HeaterStep(p);
  SprayStep(p);
}

void SecondaryRegulatorSteps(TUnitState& p) {
  p.Regulators[vlFeedwater].AutoStep(p.LevelPG);
  p.Regulators[vlCondensateToNN].AutoStep(p.LevelNN);
  p.Regulators[vlMakeupKond].AutoStep(p.LevelKond);
  p.Regulators[vlDischargeKond].AutoStep(p.LevelKond);
  p.Regulators[vlSteamDumpAtm].AutoStep(p.PressureHPK);
  TRegulatorSO_P& dump = p.SteamDumpCondRegulator;
  if (dump.IsAuto() && !dump.IsHeld()) dump.PidStep(p.PressureHPK);

  TRegulatorSO_P& valve = p.TurbineValvePressureRegulator;
  TRegulator& powerController = p.Regulators[vlTurbinePower];
  switch (p.UnitRegulator.TurbineMode) {
    case tmPower:
      if (InRangeValue(p.PressureHPK, p.SteamPressureNominal - kSteamPressureBand,
                       p.SteamPressureNominal + kSteamPressureBand)) {
        powerController.AutoStep(p.PowerTG);
        valve.SetPosition(powerController.GetPosition());
      }
      break;
    case tmPressure:
      valve.PidStep(p.PressureHPK);
      powerController.SetPosition(valve.GetPosition());
      break;
  }
}

}  // namespace vormel

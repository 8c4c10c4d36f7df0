#include "plant/InitialState.h"

#include <cmath>

#include "plant/PlantConstants.h"
#include "plant/Reactor.h"
#include "plant/SecondaryCircuit.h"
#include "plant/Valves.h"

namespace vormel {
namespace {

constexpr Extended kFuelToCoolantDifference = 891.2655971479501L;  // K at 3e9 W
constexpr Extended kTempPG = 279.5L;     // degC, steam-generator saturation
constexpr Extended kTempKO = 346;        // degC, pressuriser
constexpr Extended kWaterVolumeKO = 62;  // m3
constexpr Extended kSteamVolumeKO = 17;  // m3
constexpr Extended kPumpRunTime = 27;    // s, run-up and run-down of every pump

// Boric-acid and clean-water valve positions whose make-up concentration 15 a7 / (a6 + a7)
// matches the coolant, whole numbers rounded halves to even. A concentration at 0 or at the
// concentrate's 15 g/kg has no split: the valves then give clean water or concentrate only.
void MakeupValvePositions(Extended concentration, Extended& a6, Extended& a7) {
  if (concentration <= 0) {
    a7 = 0;
    a6 = 100;
  } else if (concentration >= kMakeupConcentrate) {
    a7 = 100;
    a6 = 0;
  } else {
    a7 = std::nearbyint(concentration * 100 / (kMakeupConcentrate - concentration));
    a6 = std::nearbyint(a7 * kMakeupConcentrate / concentration - a7);
  }
}

// An automatic level positioner in its band, with equal dead band and step.
void InitBanded(TRegulator& valve, bool direct, Extended step, Extended position,
                const TValveBand& band) {
  valve.Init(direct, true, step, step, 0, 100, position, band.Low, band.High, band.Start);
}

}  // namespace

void InitPrimary(TPlantState& p) {
  const std::uint8_t n = p.RcpCountInitial;
  const TSteamTables& s = p.Steam;
  p.ReactorPower = p.InitialReactorPower;
  for (std::uint8_t group = 1; group <= 4; ++group)
    p.ReactorRegulator.SetGroupPosition(group, 350);
  p.ReactorRegulator.SetGroupPosition(5, 250);
  p.ReactorRegulator.SetCurrentGroup(5);
  p.RcpCountRef = p.RcpCount = n;
  p.MaxPowerByRunningRcp = p.MaxPowerByRcp = p.PowerOneSecondAgo = p.ReactorPower;
  p.ReactorPeriod = 99999;
  p.PrecursorPower = p.ReactorPower * kBeta / kGenerationTime / kDecayConstant;
  p.TempPG = kTempPG;
  p.AreaPGEffective = n * kAreaPG / 4;
  p.MeanTempPG = p.ReactorPower / kHeatTransferPG / p.AreaPGEffective + p.TempPG;
  p.MeanTempPO = p.MeanTempPG;
  p.MeanTempPOChange = 0;
  p.CpPO = s.C1Syt(p.MeanTempPO);
  p.DensityPO = s.RO1Syt(p.MeanTempPO);
  p.CpPG = s.C1Syt(p.MeanTempPG);
  p.DensityPG = s.RO1Syt(p.MeanTempPG);
  p.FlowPO = n * kPumpDelivery / 4 * p.DensityPO;
  p.FlowPONominal = p.FlowPO * 4 / n;
  p.FuelTemp = p.ReactorPower / 660 / 5100 + p.MeanTempPO;  // 660 x 5100 = 3366000 W/K
  const Extended deltaT = p.ReactorPower / p.FlowPO / p.CpPO;
  p.ColdLegTemp = p.MeanTempPO - deltaT / 2;
  p.HotLegTemp = p.ColdLegTemp + deltaT;
  p.TempPGInlet = p.HotLegTemp;
  p.TempPGOutlet = p.ColdLegTemp;

  p.NetHeatKO = p.HeaterPowerKO = 0;
  p.WaterVolumeKO = kWaterVolumeKO;
  p.SteamVolumeKO = kSteamVolumeKO;
  p.LevelKO = kWaterVolumeKO * 4 / kPi / kPressuriserDiameter / kPressuriserDiameter;
  p.ReliefFlowKO1 = p.ReliefFlowKO2 = p.SprayFlowKO = p.MakeupFlow = p.LetdownFlow = 0;
  p.CondensationKO = p.LeakFlowPO = 0;
  p.TempKO = kTempKO;
  p.PressurePO = s.PSyt(kTempKO);
  p.SteamMassKO = kSteamVolumeKO * s.RO2Syt(kTempKO);
  p.WaterMassKO = kWaterVolumeKO * s.RO1Syt(kTempKO);
  p.MassKO = p.SteamMassKO + p.WaterMassKO;
  p.CoolantMassPO = kLoopVolume * p.DensityPO + p.MassKO;

  p.MeanTempPORef = p.MeanTempPO;
  p.FuelTempRef = p.MeanTempPORef + kFuelToCoolantDifference;
  p.TotalReactivity = 0;
  p.BoricAcidConc = ReactivityWithoutBoron(p) / -kBoronCoefficient;
  p.BoricAcidConcMakeup = p.BoricAcidConc;
  p.BoricAcidMass = p.CoolantMassPO * p.BoricAcidConc;

  Extended a6 = 0, a7 = 0;
  MakeupValvePositions(p.BoricAcidConcMakeup, a6, a7);
  p.Regulators[vlBoricAcid].Init(true, false, 1, 1, 0, 100, a7, 0, 0, 0);
  p.Regulators[vlCleanCondensate].Init(true, false, 1, 1, 0, 100, a6, 0, 0, 0);
}

void InitSecondary(TPlantState& p) {
  const TSteamTables& s = p.Steam;
  const Extended r = p.ReactorPower / kNominalPower;
  p.BreakerClosed = true;
  p.SpeedTG = 3000;
  p.StopValvesOpen = true;

  p.FlowSteamPG = 1636 * r;
  p.FlowVTOSteam = 150 * r;
  p.FlowNTOSteam = 300 * r;
  p.FlowNNSteam = 60 * r;
  p.FlowPSA = p.FlowPGRelief = p.FlowPSK = p.FlowSpare = p.FlowKondMakeup = p.FlowKondDrain = 0;
  p.FlowTurbine = p.FlowSteamPG - p.FlowSpare - p.FlowVTOSteam - p.FlowNNSteam;
  p.FlowLPTurbine = p.FlowTurbine - p.FlowNTOSteam;
  p.FlowKond = p.FlowLPTurbine;
  p.FlowKondToNTO = p.FlowKond - p.FlowKondDrain;
  p.FlowToNN = p.FlowKondToNTO + p.FlowNTOSteam;
  p.FlowNv = p.FlowToNN + p.FlowNNSteam;
  p.FlowPGIn = p.FlowNv + p.FlowVTOSteam;
  p.FlowCoolingWater = kCoolingWaterFlow;

  // The condensate valve starts at 0.8 of its travel, the feedwater valve at 0.5.
  p.KKondPumps = p.FlowKond / r / 0.8L;
  p.KFeedPumps = p.FlowNv / r / 0.5L;

  p.TempPG = kTempPG;
  p.TempVTO = 217.5L;
  p.TempKond = 47;
  p.MeanTempPG = 305;
  p.TempKondPrev = p.TempKond;
  p.TempNTO = 155;
  p.TempNN = 175;
  p.AmbientTemp = 15;
  p.TempCWIn = 20;
  p.TempCWMean = 25;
  p.CpCoolingWater = s.C1Syt(25);
  CoolingWaterOutlet(p);
  const TSaturationPoint pg = s.At(p.TempPG);
  SecondaryProperties(p, pg);

  p.PressureExtraction = 620000;
  p.TempExtraction = p.TempNTO;
  TurbineExpansions(p, pg);
  TurbinePower(p);
  p.PowerElNet = 0;
  p.HouseLoad = 0;

  // Valve coefficients: each flow over its pressure drop; the turbine valve starts at half
  // travel, the three heating-steam valves fully open.
  p.KTurbineValve = p.FlowTurbine / (p.PressureHPK - p.PressureKond) / 0.5L / r;
  p.KVTOSteam = p.FlowVTOSteam / (p.PressureHPK - p.PressureVTO) / r;
  p.KNTOSteam = p.FlowNTOSteam / (p.PressureExtraction - p.PressureNTO) / r;
  p.KNNSteam = p.FlowNNSteam / (p.PressureHPK - p.PressureNN) / r;

  p.DensityNN = s.RO1Syt(p.TempNN);
  p.DensityPGSec = s.RO1Syt(p.TempPG);
  p.DensityKond = s.RO1Syt(p.TempKond);
  p.LevelNN = 2.5L;
  p.MassNN = 2.5L * kLengthNN * kWidthNN * p.DensityNN;
  p.LevelPG = 2.5L;
  p.MassPG = 2.5L * kLengthPG * kWidthPG * p.DensityPGSec;
  p.LevelKond = 0.8L;
  p.MassKond = 0.8L * kLengthKond * kWidthKond * p.DensityKond;
}

void InitTimeAndActuators(TPlantState& p) {
  p.TimeStep = 0.1L;  // s; the first accepted step doubles it and is capped at 0.05 s
  p.SimTime = p.SecondAccumulator = p.PublishAccumulator = 0;
  // The whole date-time, so that the elapsed time stays right across midnight.
  p.WallClockStart = p.Services.Clock.Now();
  TDateTime day = 0;
  p.WallClockElapsed = std::modf(p.WallClockStart, &day);  // the time of day
  p.SimulationSpeed = 6;

  p.ReactorPowerSetpoint = p.ReactorPowerDemand = p.UnitPowerTarget = p.ReactorPower;
  p.TurbinePowerSetpoint = p.PowerTG;
  p.SteamPressureNominal = kSteamPressureNominal;
  p.SteamPressureBandHigh = 200000;
  p.SteamPressureBandLow = -200000;
  p.SteamDumpCondOffset = kSteamDumpCondOffset;
  p.SteamDumpAtmOffset = kSteamDumpAtmOffset;
  p.MeanTempPOSetpoint = p.MeanTempPO;

  p.ReactorRegulator.Init(0.5L, 50000, 15000000, p.MeanTempPO, 6300000, p.ReactorPowerSetpoint);

  // Valve positioners: direct, auto, dead band, step, travel 0..100, position, input band
  // and starting input.
  InitBanded(p.Regulators[vlMakeupPO], false, 5, 0, kBandMakeupPO);
  InitBanded(p.Regulators[vlDischargePO], true, 5, 0, kBandDischargePO);
  InitBanded(p.Regulators[vlFeedwater], false, 1, 50, kBandFeedwater);
  InitBanded(p.Regulators[vlCondensateToNN], false, 1, 80, kBandCondensateToNN);
  InitBanded(p.Regulators[vlMakeupKond], false, 5, 0, kBandMakeupKond);
  InitBanded(p.Regulators[vlDischargeKond], true, 5, 0, kBandDischargeKond);

  const Extended dumpSetPoint = p.SteamPressureNominal + p.SteamDumpCondOffset;  // Pa
  p.SteamDumpCondRegulator.Init(true, true, 1, 1, 0, 100, 0, dumpSetPoint - kSteamDumpHalfBand,
                                dumpSetPoint + kSteamDumpHalfBand, dumpSetPoint);
  p.SteamDumpCondRegulator.InitPid(dumpSetPoint, 50000);
  const Extended valveSetPoint = p.SteamPressureNominal;  // Pa
  p.TurbineValvePressureRegulator.Init(true, true, 1, 1, 0, 100, 50,
                                       valveSetPoint - kTurbineValveBandBelow,
                                       valveSetPoint + kTurbineValveBandAbove, valveSetPoint);
  p.TurbineValvePressureRegulator.InitPid(valveSetPoint, 50000);

  const Extended turbinePower = p.TurbinePowerSetpoint;  // W
  p.Regulators[vlTurbinePower].Init(false, true, 0.05L, 0.05L, 0, 100, 50, turbinePower * 0.99L,
                                    turbinePower * 1.01L, turbinePower);
  const Extended reactorPower = p.ReactorPowerSetpoint;  // W
  p.Regulators[vlReactorPower].Init(false, true, 1, 1, 0, 100, 80, reactorPower * 0.99L,
                                    reactorPower * 1.01L, reactorPower);
  for (int valve : {12, 13, 14})
    p.Regulators[valve].Init(true, false, 5, 5, 0, 100, 100, 0, 0, 0);
  const Extended dumpAtmCentre = p.SteamPressureNominal + p.SteamDumpAtmOffset;  // Pa
  p.Regulators[vlSteamDumpAtm].Init(true, true, 5, 5, 0, 100, 0, dumpAtmCentre - kSteamDumpHalfBand,
                                    dumpAtmCentre + kSteamDumpHalfBand, dumpAtmCentre);

  p.StepControls[scSprays].Init(1, 3, 1);   // sprays
  p.StepControls[scHeaters].Init(1, 5, 1);  // heaters

  p.RcpGroup.Init(p.RcpCountInitial, 4, kCoolantPumps, kPumpRunTime);
  p.FeedPumpGroup.Init(2, 2, kFeedPumps, kPumpRunTime);
  p.CondensatePumpGroup.Init(3, 3, kCondensatePumps, kPumpRunTime);
  p.CoolingPumpGroup.Init(2, 2, kCoolingPumps, kPumpRunTime);
}

void InitPlant(TPlantState& p) {
  static_cast<TPlantVariables&>(p) = TPlantVariables{};
  InitPrimary(p);
  InitSecondary(p);
  InitTimeAndActuators(p);
}

namespace {

struct TStartOfRunPlant {
  TQuietSeams Quiet;
  TSimServices Services{Quiet, Quiet, Quiet, SystemClock()};
  TPlantState Plant{Services};
  TStartOfRunPlant() { InitPlant(Plant); }
};

}  // namespace

const TPlantState& StartOfRunPlant() {
  static const TStartOfRunPlant start;
  return start.Plant;
}

}  // namespace vormel

#include "plant/PrimaryLoop.h"

#include <algorithm>
#include "core/CheckedMath.h"
#include "plant/PlantConstants.h"
#include "plant/Valves.h"

namespace vormel {
namespace {

constexpr Extended kNaturalCirculation = 34.8255L;  // divided by 600000 below
constexpr Extended kNaturalCirculationScale = 600000;
constexpr Extended kPipeRadius = 0.85L;         // m
constexpr Extended kLegLength = 20;             // m, each leg delay
constexpr Extended kFuelHeatCapacity = 300;     // J/(kg K)
constexpr Extended kFuelMass = 83600;           // kg
constexpr Extended kFuelConductance = 3366000;  // W/K, fuel to coolant
constexpr Extended kVolumeCore = 14.6L;         // m3, and of the SG primary side
constexpr std::uint16_t kValveCapacity = 15;    // kg/s, make-up and letdown
constexpr Extended kHeaterPower[6] = {0, 0, 270000, 540000, 1260000, 2520000};  // W by stage
constexpr Extended kSprayFlow[4] = {0, 0, 28.2L, 31.2L};                        // kg/s by stage

// Table value by stage, 0 outside the stages the table has.
constexpr Extended kNoStage = 0;
template <std::size_t N>
const Extended& ByStage(const Extended (&table)[N], std::uint16_t stage) {
  return stage < N ? table[stage] : kNoStage;
}

}  // namespace

void PrutokPO(TPlantState& p) {
  p.RcpCount = p.RcpGroup.GetRunning();
  p.FlowPO = p.RcpGroup.Fraction(p.SimTime) * p.DensityPO * kPumpDelivery;
  int turning = 0;  // pumps running or running down
  for (const TPump& pump : p.RcpGroup.Pumps) {
    if (pump.State == psRunning || pump.State == psStopping) ++turning;
  }
  if (p.RcpCount == 0) {
    // Natural circulation, driven by the density difference of the two legs.
    p.FlowPO += Sqrt((p.Steam.RO1Syt(p.ColdLegTemp) - p.Steam.RO1Syt(p.HotLegTemp)) *
                     kNaturalCirculation / kNaturalCirculationScale) *
                p.FlowPONominal;
  }
  p.MaxPowerByRcp = turning * kPowerPerPump;
  p.MaxPowerByRunningRcp = p.RcpCount * kPowerPerPump;
  if (p.RcpCountRef < p.RcpCount) {
    p.RcpCountRef = p.RcpCount;
  } else if (p.RcpCountRef > p.RcpCount && p.MaxPowerByRunningRcp > p.ReactorPower) {
    p.RcpCountRef = p.RcpCount;
  }
}

void TeplotniCyklus(TPlantState& p) {
  const Extended dt = p.TimeStep;
  const Extended tau =
      Div(kLegLength, Div(Div(p.FlowPO, p.DensityPO), kPi * kPipeRadius * kPipeRadius));
  p.AreaPGEffective = Div(kAreaPG * p.FlowPO, p.FlowPONominal);
  p.FuelTemp += (p.ReactorPower - (p.FuelTemp - p.MeanTempPO) * kFuelConductance) * dt /
                kFuelHeatCapacity / kFuelMass;
  p.ColdLegTemp += Div((p.TempPGOutlet - p.ColdLegTemp) * dt, tau);
  const Extended meanTempPO = p.MeanTempPO;
  p.MeanTempPO += Div(Div(Div(dt, kVolumeCore), p.DensityPO), p.CpPO) *
                  ((p.FuelTemp - p.MeanTempPO) * kFuelConductance -
                   2 * p.FlowPO * p.CpPO * (p.MeanTempPO - p.ColdLegTemp));
  p.MeanTempPOChange = p.MeanTempPO - meanTempPO;
  p.HotLegTemp = p.MeanTempPO +
                 Div(Div(Div((p.FuelTemp - p.MeanTempPO) * kFuelConductance, p.FlowPO), p.CpPO), 2);
  p.CoreThermalPower = p.FlowPO * p.CpPO * (p.HotLegTemp - p.ColdLegTemp);
  p.TempPGInlet += Div((p.HotLegTemp - p.TempPGInlet) * dt, tau);
  p.MeanTempPG += Div(Div(Div(dt, kVolumeCore), p.DensityPG), p.CpPG) *
                  (2 * p.FlowPO * p.CpPG * (p.TempPGInlet - p.MeanTempPG) -
                   kHeatTransferPG * p.AreaPGEffective * (p.MeanTempPG - p.TempPG));
  p.TempPGOutlet =
      p.MeanTempPG -
      Div(Div(kHeatTransferPG * p.AreaPGEffective * (p.MeanTempPG - p.TempPG), p.CpPG), p.FlowPO) /
          2;
  const TSaturationPoint po = p.Steam.At(p.MeanTempPO), pg = p.Steam.At(p.MeanTempPG);
  p.CpPO = p.Steam.C1Syt(po);
  p.CpPG = p.Steam.C1Syt(pg);
  p.DensityPO = p.Steam.RO1Syt(po);
  p.DensityPG = p.Steam.RO1Syt(pg);
}

void Kompenzator(TPlantState& p) {
  const Extended dt = p.TimeStep;
  const TRegulator& makeupValve = p.Regulators[vlMakeupPO];
  p.LetdownFlow = p.Regulators[vlDischargePO].FlowAt(kValveCapacity);
  p.MakeupFlow = Div(std::min(p.Regulators[vlBoricAcid].GetPosition() +
                                  p.Regulators[vlCleanCondensate].GetPosition(),
                              makeupValve.GetPosition()) *
                         kValveCapacity,
                     makeupValve.GetRange());
  p.HeaterPowerKO = ByStage(kHeaterPower, p.StepControls[scHeaters].GetStep());
  p.SprayFlowKO = ByStage(kSprayFlow, p.StepControls[scSprays].GetStep());

  const TSaturationPoint ko = p.Steam.At(p.TempKO);
  const Extended rhoWater = p.Steam.RO1Syt(ko);
  const Extended rhoSteam = p.Steam.RO2Syt(ko);
  const Extended cpWater = p.Steam.C1Syt(ko);
  const Extended cpSteam = p.Steam.C2Syt(ko);
  const Extended latent = p.Steam.RSyt(ko);

  p.CoolantMassPO += dt * (p.MakeupFlow - p.LetdownFlow - p.ReliefFlowKO1 - p.ReliefFlowKO2 -
                           kPermanentOutflow - p.LeakFlowPO);
  p.MassKO = p.CoolantMassPO - kLoopVolume * p.DensityPO;
  p.WaterVolumeKO = Div(p.MassKO - rhoSteam * p.SteamVolumeKO, rhoWater);
  p.SteamVolumeKO = kPressuriserVolume - p.WaterVolumeKO;
  p.WaterMassKO = rhoWater * p.WaterVolumeKO;
  const Extended steamMassBefore = p.SteamMassKO;
  p.SteamMassKO = rhoSteam * p.SteamVolumeKO;
  p.CondensationKO = Div(steamMassBefore - p.SteamMassKO, dt);
  p.LevelKO = p.WaterVolumeKO * 4 / kPi / kPressuriserDiameter / kPressuriserDiameter;
  p.NetHeatKO = p.CondensationKO * latent + p.HeaterPowerKO -
                (p.ReliefFlowKO1 + p.ReliefFlowKO2) * latent -
                p.SprayFlowKO * cpWater * (p.TempKO - p.ColdLegTemp);
  p.TempKO += Div(dt * p.NetHeatKO, p.WaterMassKO * cpWater + p.SteamMassKO * cpSteam);
  p.PressurePO = p.Steam.PSyt(p.TempKO);
}

}  // namespace vormel

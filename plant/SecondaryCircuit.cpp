#include "plant/SecondaryCircuit.h"

#include "core/CheckedMath.h"
#include "plant/PlantConstants.h"
#include "plant/Valves.h"

namespace vormel {
namespace {

constexpr std::uint16_t kDumpCapacity = 1000;           // kg/s, each steam dump at full travel
constexpr std::uint16_t kCondenserValveCapacity = 160;  // kg/s, condenser make-up and drain
constexpr Extended kHeaterWaterMass = 171000;           // kg, each heater
constexpr Extended kIdleSteamFlow = 150;                // kg/s that holds 3000 rpm
constexpr Extended kSpeedTimeConstant = 4;              // s

// Position as a fraction of the valve's travel.
Extended Opening(const TRegulator& valve) {
  return valve.FlowAt(1);
}

}  // namespace

void SecondaryProperties(TPlantState& p, const TSaturationPoint& pg) {
  const TSteamTables& s = p.Steam;
  const TSaturationPoint kond = s.At(p.TempKond), nto = s.At(p.TempNTO), vto = s.At(p.TempVTO),
                         nn = s.At(p.TempNN);
  p.PressureHPK = s.PSyt(pg);
  p.PressureKond = s.PSyt(kond);
  p.PressureNTO = s.PSyt(nto);
  p.PressureVTO = s.PSyt(vto);
  p.PressureNN = s.PSyt(nn);
  p.LatentPG = s.RSyt(pg);
  p.CpVTO = s.C1Syt(vto);
  p.CpNN = s.C1Syt(nn);
  p.CpKond = s.C1Syt(p.TempKondPrev);
  p.CpNTO = s.C1Syt(nto);
  p.CpCoolingWater = s.C1Syt(p.TempCWMean);
  p.EnthalpySteamPG = s.H2Syt(pg);
  p.EnthalpyKond = s.H1Syt(kond);
  p.EnthalpyNTO = s.H1Syt(nto);
  p.EnthalpyNN = s.H1Syt(nn);
  p.EnthalpyVTO = s.H1Syt(vto);
}

void TurbineExpansions(TPlantState& p, const TSaturationPoint& pg) {
  p.EnthalpyExtraction = p.Steam.IsentropicExpansion(pg, p.PressureExtraction, p.TempExtraction);
  p.EnthalpyExhaust = p.Steam.IsentropicExpansion(pg, p.PressureKond, p.TempExhaust);
  p.PressureExtraction = p.Steam.PSyt(p.TempExtraction);
}

void TurbinePower(TPlantState& p) {
  p.PowerHP = (p.EnthalpySteamPG - p.EnthalpyExtraction) * p.FlowTurbine;
  p.PowerLP = (p.EnthalpyExtraction - p.EnthalpyExhaust) * p.FlowLPTurbine;
  p.PowerTG = p.PowerHP + p.PowerLP;
}

const Extended& CoolingWaterInlet(const TPlantState& p) {
  TCoolingWaterMemo& memo = p.CoolingWaterMemo;
  if (!(memo.Ambient == p.AmbientTemp)) {
    memo.Water = TSteamTables::CoolingWaterTemperature(p.AmbientTemp);
    memo.Ambient = p.AmbientTemp;
  }
  return memo.Water;
}

void CoolingWaterOutlet(TPlantState& p) {
  const Extended capacityFlow = p.FlowCoolingWater * p.CpCoolingWater;  // W/K
  p.TempCWOut = Div(
      kCondenserConductance * p.TempKond + (capacityFlow - kCondenserConductance / 2) * p.TempCWIn,
      capacityFlow + kCondenserConductance / 2);
  p.TempCWMean = (p.TempCWIn + p.TempCWOut) / 2;
}

void SO_Vypocet(TPlantState& p) {
  const Extended dt = p.TimeStep;

  // Flows
  p.FlowTurbine = p.StopValvesOpen ? Opening(p.TurbineValvePressureRegulator) * p.KTurbineValve *
                                         (p.PressureHPK - p.PressureKond)
                                   : 0;
  p.FlowPSA = p.Regulators[vlSteamDumpAtm].FlowAt(kDumpCapacity);
  p.FlowPSK = p.SteamDumpCondRegulator.FlowAt(kDumpCapacity);
  p.FlowVTOSteam =
      Opening(p.Regulators[vlSteamVTO]) * p.KVTOSteam * (p.PressureHPK - p.PressureVTO);
  if (p.FlowVTOSteam < 0) p.FlowVTOSteam = 0;
  if (p.FlowTurbine == 0) p.FlowVTOSteam = 0;
  p.FlowNTOSteam =
      Opening(p.Regulators[vlSteamNTO]) * p.KNTOSteam * (p.PressureExtraction - p.PressureNTO);
  if (p.FlowNTOSteam >= p.FlowTurbine / 2) p.FlowNTOSteam = p.FlowTurbine / 2;
  p.FlowNNSteam = Opening(p.Regulators[vlSteamNN]) * p.KNNSteam * (p.PressureHPK - p.PressureNN);
  if (p.FlowNNSteam < 0) p.FlowNNSteam = 0;
  if (p.FlowTurbine == 0) p.FlowNNSteam = 0;
  p.FlowSpare = 0;
  p.FlowKondMakeup = p.Regulators[vlMakeupKond].FlowAt(kCondenserValveCapacity);
  p.FlowKondDrain = p.Regulators[vlDischargeKond].FlowAt(kCondenserValveCapacity);
  p.FlowSteamPG = p.FlowTurbine + p.FlowSpare + p.FlowVTOSteam + p.FlowNNSteam + p.FlowPSA +
                  p.FlowPSK + p.FlowPGRelief;
  p.FlowLPTurbine = p.FlowTurbine - p.FlowNTOSteam;
  p.FlowKond = p.CondensatePumpGroup.Fraction(p.SimTime) * p.KKondPumps *
               Opening(p.Regulators[vlCondensateToNN]);
  p.FlowKondToNTO = p.FlowKond - p.FlowKondDrain;
  p.FlowToNN = p.FlowKondToNTO + p.FlowNTOSteam;
  p.FlowNv =
      p.FeedPumpGroup.Fraction(p.SimTime) * p.KFeedPumps * Opening(p.Regulators[vlFeedwater]);
  p.FlowPGIn = p.FlowNv + p.FlowVTOSteam;
  p.FlowCoolingWater = p.CoolingPumpGroup.Fraction(p.SimTime) * kCoolingWaterFlow;

  // Masses
  p.MassNN += (p.FlowToNN + p.FlowNNSteam - p.FlowNv) * dt;
  p.MassPG += (p.FlowPGIn - p.FlowSteamPG) * dt;
  p.MassKond += (p.FlowLPTurbine + p.FlowPSK + p.FlowKondMakeup - p.FlowKond) * dt;

  // Pressures and properties, from the temperatures of the previous step
  const TSaturationPoint pg = p.Steam.At(p.TempPG);
  SecondaryProperties(p, pg);

  // Turbine
  TurbineExpansions(p, pg);
  TurbinePower(p);
  p.HouseLoad = kHouseLoad;
  if (p.BreakerClosed) {
    p.PowerElNet = NetElectricPower(p.PowerTG, p.HouseLoad);
    p.SpeedTG = kNominalSpeed;
  } else {
    p.PowerElNet = 0;
    p.SpeedTG +=
        ((p.FlowTurbine + p.FlowLPTurbine) / 2 - p.SpeedTG * kIdleSteamFlow / kNominalSpeed) * dt /
        kSpeedTimeConstant;
  }

  // Heat balances
  p.AreaPGEffective = p.RcpGroup.GetRunning() * kAreaPG / 4;
  p.TempPG += Div(Div(dt, p.MassPG), p.CpVTO) *
              (kHeatTransferPG * p.AreaPGEffective * (p.MeanTempPG - p.TempPG) -
               p.FlowPGIn * p.CpVTO * (p.TempPG - p.TempVTO) - p.FlowSteamPG * p.LatentPG);
  p.TempKond +=
      Div(Div(dt, p.MassKond), p.CpKond) * ((p.EnthalpyExhaust - p.EnthalpyKond) * p.FlowLPTurbine +
                                            (p.EnthalpySteamPG - p.EnthalpyKond) * p.FlowPSK -
                                            kCondenserConductance * (p.TempKond - p.TempCWMean));
  p.TempKondPrev = p.TempKond;
  p.TempNTO += Div(dt / kHeaterWaterMass, p.CpNTO) *
               ((p.EnthalpyExtraction - p.EnthalpyNTO) * p.FlowNTOSteam -
                p.FlowKondToNTO * p.CpKond * (p.TempNTO - p.TempKondPrev));
  p.TempNN += Div(Div(dt, p.MassNN), p.CpNN) * ((p.EnthalpySteamPG - p.EnthalpyNN) * p.FlowNNSteam -
                                                p.FlowToNN * p.CpNTO * (p.TempNN - p.TempNTO));
  p.TempVTO +=
      Div(dt / kHeaterWaterMass, p.CpVTO) * ((p.EnthalpySteamPG - p.EnthalpyVTO) * p.FlowVTOSteam -
                                             p.FlowNv * p.CpNN * (p.TempVTO - p.TempNN));

  // Cooling water
  p.TempCWIn = CoolingWaterInlet(p);
  CoolingWaterOutlet(p);

  // Levels
  const TSteamTables& s = p.Steam;
  p.DensityNN = s.RO1Syt(s.At(p.TempNN));
  p.DensityPGSec = s.RO1Syt(s.At(p.TempPG));
  p.DensityKond = s.RO1Syt(s.At(p.TempKond));
  p.LevelNN = Div(p.MassNN, p.DensityNN) / kLengthNN / kWidthNN;
  p.LevelPG = Div(p.MassPG, p.DensityPGSec) / kLengthPG / kWidthPG;
  p.LevelKond = Div(p.MassKond, p.DensityKond) / kLengthKond / kWidthKond;
}

}  // namespace vormel

// The one list of everything a snapshot holds: every quantity of the plant state and of the
// control objects that the next simulated second reads, under a stable name. Saving, loading,
// the backtrack ring and the field-coverage test all walk this list, so a quantity added here
// is saved, restored and compared everywhere at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "control/UnitState.h"

namespace vormel {

// A field's name as a prefix (the object it belongs to) and a suffix, joined only by the
// visitors that need the name: the backtrack ring's copies do without.
struct TFieldName {
  const std::string& Prefix;
  const char* Suffix;
  std::string Text() const { return Prefix + Suffix; }
};

inline const std::string kNoPrefix;

// A visitor has operator()(const TFieldName&, field&) for Extended, double, bool,
// std::uint8_t, std::uint16_t, std::int32_t, std::size_t and std::string, and a constant
// Restores that tells whether it writes the fields (loading) or only reads them (saving).
namespace fields {

// A list whose length is part of the state: its count first, then every element.
template <class V, class T, class Each>
void List(V& v, const std::string& name, std::vector<T>& items, Each&& each) {
  std::size_t count = items.size();
  v(TFieldName{name, ".Count"}, count);
  if constexpr (V::Restores) items.resize(count);
  for (std::size_t k = 0; k < items.size(); ++k)
    each(name + "[" + std::to_string(k) + "]", items[k]);
}

// A list whose length is fixed when the object is created (its texts stay with it).
template <class T, class Each>
void Fixed(const std::string& name, std::vector<T>& items, Each&& each) {
  for (std::size_t k = 0; k < items.size(); ++k)
    each(name + "[" + std::to_string(k) + "]", items[k]);
}

template <class V>
void Pid(V& v, const std::string& n, TPid& pid) {
  v(TFieldName{n, ".Output"}, pid.Output);
  v(TFieldName{n, ".Error1"}, pid.Error1);
  v(TFieldName{n, ".Error2"}, pid.Error2);
  v(TFieldName{n, ".Gain"}, pid.Gain);
  v(TFieldName{n, ".IntegralTime"}, pid.IntegralTime);
  v(TFieldName{n, ".DerivativeTime"}, pid.DerivativeTime);
}

// A positioner's record, given back whole on restoring (the valve then works its flow out anew).
template <class V>
void Regulator(V& v, const std::string& n, TRegulator& r) {
  TRegulatorRecord record = r.Record();
  v(TFieldName{n, ".InputValue"}, record.InputValue);
  v(TFieldName{n, ".InputHigh"}, record.InputHigh);
  v(TFieldName{n, ".InputLow"}, record.InputLow);
  v(TFieldName{n, ".Position"}, record.Position);
  v(TFieldName{n, ".PosMax"}, record.PosMax);
  v(TFieldName{n, ".PosMin"}, record.PosMin);
  v(TFieldName{n, ".Step"}, record.Step);
  v(TFieldName{n, ".Auto"}, record.Auto);
  v(TFieldName{n, ".Lock"}, record.Lock);
  v(TFieldName{n, ".Hold"}, record.Hold);
  v(TFieldName{n, ".DeadBand"}, record.DeadBand);
  v(TFieldName{n, ".Direct"}, record.Direct);
  if constexpr (V::Restores) r.Restore(record);
}

template <class V>
void PressureRegulator(V& v, const std::string& n, TRegulatorSO_P& r) {
  Regulator(v, n, r);
  v(TFieldName{n, ".SetPoint"}, r.SetPoint);
  v(TFieldName{n, ".SetPointSpare"}, r.SetPointSpare);
  Pid(v, n + ".Pid", r.Pid);
}

template <class V>
void StepControl(V& v, const std::string& n, TStepControl& s) {
  v(TFieldName{n, ".Step"}, s.Step);
  v(TFieldName{n, ".MaxStep"}, s.MaxStep);
  v(TFieldName{n, ".MinStep"}, s.MinStep);
  v(TFieldName{n, ".Auto"}, s.Auto);
  v(TFieldName{n, ".Lock"}, s.Lock);
  v(TFieldName{n, ".Hold"}, s.Hold);
}

template <class V>
void PumpGroup(V& v, const std::string& n, TCerpadla& g) {
  v(TFieldName{n, ".Running"}, g.Running);
  v(TFieldName{n, ".Nominal"}, g.Nominal);
  v(TFieldName{n, ".Count"}, g.Count);
  v(TFieldName{n, ".RunTime"}, g.RunTime);
  v(TFieldName{n, ".Share"}, g.Share);
  List(v, n + ".Pumps", g.Pumps, [&](const std::string& e, TPump& pump) {
    v(TFieldName{e, ".State"}, pump.State);
    v(TFieldName{e, ".ChangeTime"}, pump.ChangeTime);
  });
}

template <class V>
void RodRegulator(V& v, const std::string& n, TRegulator_R& r) {
  Fixed(n + ".Groups", r.Groups, [&](const std::string& e, TRodGroup& group) {
    v(TFieldName{e, ".Id"}, group.Id);
    v(TFieldName{e, ".PosMin"}, group.PosMin);
    v(TFieldName{e, ".PosMax"}, group.PosMax);
    v(TFieldName{e, ".Position"}, group.Position);
    v(TFieldName{e, ".Stuck"}, group.Stuck);
  });
  v(TFieldName{n, ".CurrentGroup"}, r.CurrentGroup);
  v(TFieldName{n, ".PowerSetPoint"}, r.PowerSetPoint);
  v(TFieldName{n, ".PressureSetPoint"}, r.PressureSetPoint);
  v(TFieldName{n, ".TempSetPoint"}, r.TempSetPoint);
  v(TFieldName{n, ".PressureSpare1"}, r.PressureSpare1);
  v(TFieldName{n, ".PressureSpare2"}, r.PressureSpare2);
  v(TFieldName{n, ".TempBand"}, r.TempBand);
  Pid(v, n + ".Pid", r.Pid);
}

// The pending events in their order; loading adds them back in that order.
template <class V>
void Calendar(V& v, const std::string& n, TEventCalendar& calendar) {
  std::vector<TEvent> events = calendar.Pending();
  List(v, n + ".Events", events, [&](const std::string& e, TEvent& event) {
    v(TFieldName{e, ".Time"}, event.Time);
    v(TFieldName{e, ".Code"}, event.Code);
    v(TFieldName{e, ".Type"}, event.Type);
  });
  if constexpr (V::Restores) {
    calendar.Clear();
    for (const TEvent& event : events)
      calendar.Add(event.Code, event.Type, event.Time);
  }
}

template <class V>
void LimitSystem(V& v, const std::string& n, TLimitSystem& s) {
  v(TFieldName{n, ".GroupA"}, s.GroupA);
  v(TFieldName{n, ".GroupB"}, s.GroupB);
  v(TFieldName{n, ".GroupC"}, s.GroupC);
  v(TFieldName{n, ".GroupD"}, s.GroupD);
  v(TFieldName{n, ".LastActionTime"}, s.LastActionTime);
  Fixed(n + ".Causes", s.Causes, [&](const std::string& e, TPrvoPricina& cause) {
    v(TFieldName{e, ".Active"}, cause.Active);
    v(TFieldName{e, ".StartTime"}, cause.StartTime);
    v(TFieldName{e, ".Delay"}, cause.Delay);
  });
}

template <class V>
void Protections(V& v, const std::string& n, TOchranyTG& t) {
  v(TFieldName{n, ".Tripped"}, t.Tripped);
  Fixed(n + ".Protections", t.Protections, [&](const std::string& e, TPricina& protection) {
    v(TFieldName{e, ".Active"}, protection.Active);
    v(TFieldName{e, ".StartTime"}, protection.StartTime);
    v(TFieldName{e, ".Delay"}, protection.Delay);
  });
}

}  // namespace fields

// A plant variable as the visitors take it: a copied real as the Extended it holds.
template <class T>
T& InPlace(T& field) {
  return field;
}
inline Extended& InPlace(TCopiedExtended& field) {
  return field.InPlace();
}

// Names a plant variable after its field.
#define VORMEL_PLANT_FIELD(field) v(TFieldName{kNoPrefix, #field}, InPlace(p.field))

template <class V>
void VisitPlantVariables(V& v, TPlantVariables& p) {
  VORMEL_PLANT_FIELD(ReactorPower);
  VORMEL_PLANT_FIELD(PrecursorPower);
  VORMEL_PLANT_FIELD(TotalReactivity);
  VORMEL_PLANT_FIELD(ReactorPeriod);
  VORMEL_PLANT_FIELD(PowerOneSecondAgo);
  VORMEL_PLANT_FIELD(CoreThermalPower);
  VORMEL_PLANT_FIELD(MaxPowerByRcp);
  VORMEL_PLANT_FIELD(MaxPowerByRunningRcp);
  VORMEL_PLANT_FIELD(BoricAcidConc);
  VORMEL_PLANT_FIELD(BoricAcidConcMakeup);
  VORMEL_PLANT_FIELD(BoricAcidMass);
  VORMEL_PLANT_FIELD(CoolantMassPO);
  VORMEL_PLANT_FIELD(MeanTempPO);
  VORMEL_PLANT_FIELD(MeanTempPOChange);
  VORMEL_PLANT_FIELD(MeanTempPORef);
  VORMEL_PLANT_FIELD(MeanTempPOSetpoint);
  VORMEL_PLANT_FIELD(ColdLegTemp);
  VORMEL_PLANT_FIELD(HotLegTemp);
  VORMEL_PLANT_FIELD(FuelTemp);
  VORMEL_PLANT_FIELD(FuelTempRef);
  VORMEL_PLANT_FIELD(TempPGInlet);
  VORMEL_PLANT_FIELD(MeanTempPG);
  VORMEL_PLANT_FIELD(TempPGOutlet);
  VORMEL_PLANT_FIELD(FlowPO);
  VORMEL_PLANT_FIELD(FlowPONominal);
  VORMEL_PLANT_FIELD(DensityPO);
  VORMEL_PLANT_FIELD(DensityPG);
  VORMEL_PLANT_FIELD(CpPO);
  VORMEL_PLANT_FIELD(CpPG);
  VORMEL_PLANT_FIELD(AreaPGEffective);
  VORMEL_PLANT_FIELD(LetdownFlow);
  VORMEL_PLANT_FIELD(MakeupFlow);
  VORMEL_PLANT_FIELD(LeakFlowPO);
  VORMEL_PLANT_FIELD(RcpCount);
  VORMEL_PLANT_FIELD(RcpCountRef);

  VORMEL_PLANT_FIELD(PressurePO);
  VORMEL_PLANT_FIELD(TempKO);
  VORMEL_PLANT_FIELD(LevelKO);
  VORMEL_PLANT_FIELD(MassKO);
  VORMEL_PLANT_FIELD(WaterMassKO);
  VORMEL_PLANT_FIELD(SteamMassKO);
  VORMEL_PLANT_FIELD(WaterVolumeKO);
  VORMEL_PLANT_FIELD(SteamVolumeKO);
  VORMEL_PLANT_FIELD(CondensationKO);
  VORMEL_PLANT_FIELD(NetHeatKO);
  VORMEL_PLANT_FIELD(HeaterPowerKO);
  VORMEL_PLANT_FIELD(SprayFlowKO);
  VORMEL_PLANT_FIELD(ReliefFlowKO1);
  VORMEL_PLANT_FIELD(ReliefFlowKO2);

  VORMEL_PLANT_FIELD(TempPG);
  VORMEL_PLANT_FIELD(PressureHPK);
  VORMEL_PLANT_FIELD(MassPG);
  VORMEL_PLANT_FIELD(LevelPG);
  VORMEL_PLANT_FIELD(DensityPGSec);
  VORMEL_PLANT_FIELD(LatentPG);
  VORMEL_PLANT_FIELD(EnthalpySteamPG);
  VORMEL_PLANT_FIELD(FlowPGIn);
  VORMEL_PLANT_FIELD(FlowSteamPG);
  VORMEL_PLANT_FIELD(FlowPGRelief);
  VORMEL_PLANT_FIELD(FlowPSA);
  VORMEL_PLANT_FIELD(FlowPSK);
  VORMEL_PLANT_FIELD(FlowTurbine);
  VORMEL_PLANT_FIELD(FlowLPTurbine);
  VORMEL_PLANT_FIELD(FlowVTOSteam);
  VORMEL_PLANT_FIELD(FlowNTOSteam);
  VORMEL_PLANT_FIELD(FlowNNSteam);
  VORMEL_PLANT_FIELD(FlowSpare);
  VORMEL_PLANT_FIELD(KTurbineValve);
  VORMEL_PLANT_FIELD(KVTOSteam);
  VORMEL_PLANT_FIELD(KNTOSteam);
  VORMEL_PLANT_FIELD(KNNSteam);
  VORMEL_PLANT_FIELD(PressureExtraction);
  VORMEL_PLANT_FIELD(TempExtraction);
  VORMEL_PLANT_FIELD(EnthalpyExtraction);
  VORMEL_PLANT_FIELD(TempExhaust);
  VORMEL_PLANT_FIELD(EnthalpyExhaust);
  VORMEL_PLANT_FIELD(PowerHP);
  VORMEL_PLANT_FIELD(PowerLP);
  VORMEL_PLANT_FIELD(PowerTG);
  VORMEL_PLANT_FIELD(HouseLoad);
  VORMEL_PLANT_FIELD(PowerElNet);
  VORMEL_PLANT_FIELD(SpeedTG);
  VORMEL_PLANT_FIELD(StopValvesOpen);
  VORMEL_PLANT_FIELD(BreakerClosed);

  VORMEL_PLANT_FIELD(TempKond);
  VORMEL_PLANT_FIELD(TempKondPrev);
  VORMEL_PLANT_FIELD(PressureKond);
  VORMEL_PLANT_FIELD(MassKond);
  VORMEL_PLANT_FIELD(LevelKond);
  VORMEL_PLANT_FIELD(DensityKond);
  VORMEL_PLANT_FIELD(EnthalpyKond);
  VORMEL_PLANT_FIELD(CpKond);
  VORMEL_PLANT_FIELD(FlowKond);
  VORMEL_PLANT_FIELD(FlowKondMakeup);
  VORMEL_PLANT_FIELD(FlowKondDrain);
  VORMEL_PLANT_FIELD(FlowKondToNTO);
  VORMEL_PLANT_FIELD(KKondPumps);
  VORMEL_PLANT_FIELD(TempNTO);
  VORMEL_PLANT_FIELD(PressureNTO);
  VORMEL_PLANT_FIELD(EnthalpyNTO);
  VORMEL_PLANT_FIELD(CpNTO);
  VORMEL_PLANT_FIELD(FlowToNN);
  VORMEL_PLANT_FIELD(TempNN);
  VORMEL_PLANT_FIELD(PressureNN);
  VORMEL_PLANT_FIELD(EnthalpyNN);
  VORMEL_PLANT_FIELD(CpNN);
  VORMEL_PLANT_FIELD(MassNN);
  VORMEL_PLANT_FIELD(LevelNN);
  VORMEL_PLANT_FIELD(DensityNN);
  VORMEL_PLANT_FIELD(FlowNv);
  VORMEL_PLANT_FIELD(KFeedPumps);
  VORMEL_PLANT_FIELD(TempVTO);
  VORMEL_PLANT_FIELD(PressureVTO);
  VORMEL_PLANT_FIELD(EnthalpyVTO);
  VORMEL_PLANT_FIELD(CpVTO);
  VORMEL_PLANT_FIELD(FlowCoolingWater);
  VORMEL_PLANT_FIELD(TempCWIn);
  VORMEL_PLANT_FIELD(TempCWOut);
  VORMEL_PLANT_FIELD(TempCWMean);
  VORMEL_PLANT_FIELD(CpCoolingWater);
  VORMEL_PLANT_FIELD(AmbientTemp);

  VORMEL_PLANT_FIELD(UnitPowerTarget);
  VORMEL_PLANT_FIELD(ReactorPowerDemand);
  VORMEL_PLANT_FIELD(ReactorPowerSetpoint);
  VORMEL_PLANT_FIELD(TurbinePowerSetpoint);
  VORMEL_PLANT_FIELD(SteamPressureNominal);
  VORMEL_PLANT_FIELD(SteamPressureBandHigh);
  VORMEL_PLANT_FIELD(SteamPressureBandLow);
  VORMEL_PLANT_FIELD(SteamDumpCondOffset);
  VORMEL_PLANT_FIELD(SteamDumpAtmOffset);

  VORMEL_PLANT_FIELD(TimeStep);
  VORMEL_PLANT_FIELD(SimTime);
  VORMEL_PLANT_FIELD(PublishAccumulator);
  VORMEL_PLANT_FIELD(SecondAccumulator);
  // A load sets the wall-clock start anew, so that the run goes on with the wall time it had
  // used.
  VORMEL_PLANT_FIELD(WallClockStart);
  VORMEL_PLANT_FIELD(WallClockElapsed);
}

// The settings, the actuators and the control system's objects. The pacing ticks are wall-clock
// readings of this process and stay out.
template <class V>
void VisitControlObjects(V& v, TUnitState& p) {
  VORMEL_PLANT_FIELD(InitialReactorPower);
  VORMEL_PLANT_FIELD(RcpCountInitial);
  VORMEL_PLANT_FIELD(SimulationSpeed);
  v(TFieldName{kNoPrefix, "UnitRegulator.ReactorMode"}, p.UnitRegulator.ReactorMode);
  v(TFieldName{kNoPrefix, "UnitRegulator.TurbineMode"}, p.UnitRegulator.TurbineMode);
  for (std::size_t k = 0; k < p.Regulators.size(); ++k)
    fields::Regulator(v, "Regulators[" + std::to_string(k) + "]", p.Regulators[k]);
  fields::PressureRegulator(v, "SteamDumpCondRegulator", p.SteamDumpCondRegulator);
  fields::PressureRegulator(v, "TurbineValvePressureRegulator", p.TurbineValvePressureRegulator);
  for (std::size_t k = 0; k < p.StepControls.size(); ++k)
    fields::StepControl(v, "StepControls[" + std::to_string(k) + "]", p.StepControls[k]);
  fields::PumpGroup(v, "RcpGroup", p.RcpGroup);
  fields::PumpGroup(v, "FeedPumpGroup", p.FeedPumpGroup);
  fields::PumpGroup(v, "CondensatePumpGroup", p.CondensatePumpGroup);
  fields::PumpGroup(v, "CoolingPumpGroup", p.CoolingPumpGroup);
  fields::RodRegulator(v, "ReactorRegulator", p.ReactorRegulator);
  fields::Calendar(v, "EventCalendar", p.EventCalendar);
  fields::Protections(v, "TurbineProtections", p.TurbineProtections);
  fields::LimitSystem(v, "LimitSystem", p.LimitSystem);
}

#undef VORMEL_PLANT_FIELD

template <class V>
void VisitPlantState(V& v, TUnitState& p) {
  VisitPlantVariables(v, p);
  VisitControlObjects(v, p);
}

}  // namespace vormel

// The plant state: every plant quantity, set-point and clock of one simulator, under the
// plant's own names, and the plant's actuators (valves, pump groups, the pressuriser's step
// controls, the control rods), whose settings the plant equations read every cycle. The control
// system's own objects are not here: the unit's state (control/UnitState.h) adds them. Only the
// simulator thread touches it. Units are SI with temperatures in degC; reals are 80-bit
// extended. Names: docs/glossary.md.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "core/CopyExtended.h"
#include "core/Types.h"
#include "plant/Cerpadla.h"
#include "plant/Regulator.h"
#include "plant/Regulator_R.h"
#include "plant/SteamTables.h"
#include "plant/StepControl.h"
#include "support/Services.h"

namespace vormel {

// The quantities a run starts from afresh: zero at program start, set again by the
// initial state at every Run from Created or Stopped. Those the plant hands a kept value or a
// constant are TCopiedExtended.
struct TPlantVariables {
  // Reactor and primary loop
  Extended ReactorPower = 0;          // W, neutron power
  Extended PrecursorPower = 0;        // W, delayed-neutron precursor term
  Extended TotalReactivity = 0;       // 1
  Extended ReactorPeriod = 0;         // s; 99999 while the power is constant
  Extended PowerOneSecondAgo = 0;     // W
  Extended CoreThermalPower = 0;      // W, heat taken up by the coolant in the core
  Extended MaxPowerByRcp = 0;         // W, 750 MW per pump running or running down
  Extended MaxPowerByRunningRcp = 0;  // W, 750 MW per pump counted as running
  Extended BoricAcidConc = 0;         // g/kg
  Extended BoricAcidConcMakeup = 0;   // g/kg
  Extended BoricAcidMass = 0;         // g
  Extended CoolantMassPO = 0;         // kg
  Extended MeanTempPO = 0;            // degC
  Extended MeanTempPOChange = 0;      // K over the last step
  Extended MeanTempPORef = 0;         // degC, reference of the moderator term
  Extended MeanTempPOSetpoint = 0;    // degC
  Extended ColdLegTemp = 0;           // degC
  Extended HotLegTemp = 0;            // degC
  Extended FuelTemp = 0;              // degC
  Extended FuelTempRef = 0;           // degC, reference of the Doppler term
  Extended TempPGInlet = 0;           // degC
  Extended MeanTempPG = 0;            // degC
  Extended TempPGOutlet = 0;          // degC
  Extended FlowPO = 0;                // kg/s
  Extended FlowPONominal = 0;         // kg/s
  Extended DensityPO = 0;             // kg/m3
  Extended DensityPG = 0;             // kg/m3
  Extended CpPO = 0;                  // J/(kg K)
  Extended CpPG = 0;                  // J/(kg K)
  Extended AreaPGEffective = 0;       // m2
  TCopiedExtended LetdownFlow = 0;    // kg/s
  Extended MakeupFlow = 0;            // kg/s
  Extended LeakFlowPO = 0;            // kg/s; set only by the leak malfunction
  std::uint8_t RcpCount = 0;          // coolant pumps counted as running
  std::uint8_t RcpCountRef = 0;       // pump count held for the limitation causes

  // Pressuriser
  Extended PressurePO = 0;            // Pa
  Extended TempKO = 0;                // degC
  Extended LevelKO = 0;               // m
  Extended MassKO = 0;                // kg
  Extended WaterMassKO = 0;           // kg
  Extended SteamMassKO = 0;           // kg
  Extended WaterVolumeKO = 0;         // m3
  Extended SteamVolumeKO = 0;         // m3
  Extended CondensationKO = 0;        // kg/s
  Extended NetHeatKO = 0;             // W
  TCopiedExtended HeaterPowerKO = 0;  // W
  TCopiedExtended SprayFlowKO = 0;    // kg/s
  Extended ReliefFlowKO1 = 0;         // kg/s; set only by the stuck-open relief malfunction
  Extended ReliefFlowKO2 = 0;         // kg/s; nothing sets it

  // Steam generators, steam lines and turbine
  Extended TempPG = 0;              // degC
  Extended PressureHPK = 0;         // Pa
  Extended MassPG = 0;              // kg
  Extended LevelPG = 0;             // m
  Extended DensityPGSec = 0;        // kg/m3
  Extended LatentPG = 0;            // J/kg
  Extended EnthalpySteamPG = 0;     // J/kg
  Extended FlowPGIn = 0;            // kg/s
  Extended FlowSteamPG = 0;         // kg/s
  Extended FlowPGRelief = 0;        // kg/s; opened only by the SG relief malfunction
  TCopiedExtended FlowPSA = 0;      // kg/s
  TCopiedExtended FlowPSK = 0;      // kg/s
  Extended FlowTurbine = 0;         // kg/s
  Extended FlowLPTurbine = 0;       // kg/s
  Extended FlowVTOSteam = 0;        // kg/s
  Extended FlowNTOSteam = 0;        // kg/s
  Extended FlowNNSteam = 0;         // kg/s
  Extended FlowSpare = 0;           // kg/s; always 0
  Extended KTurbineValve = 0;       // kg/(s Pa)
  Extended KVTOSteam = 0;           // kg/(s Pa)
  Extended KNTOSteam = 0;           // kg/(s Pa)
  Extended KNNSteam = 0;            // kg/(s Pa)
  Extended PressureExtraction = 0;  // Pa
  Extended TempExtraction = 0;      // degC
  Extended EnthalpyExtraction = 0;  // J/kg
  Extended TempExhaust = 0;         // degC
  Extended EnthalpyExhaust = 0;     // J/kg
  Extended PowerHP = 0;             // W
  Extended PowerLP = 0;             // W
  Extended PowerTG = 0;             // W
  TCopiedExtended HouseLoad = 0;    // W
  Extended PowerElNet = 0;          // W
  TCopiedExtended SpeedTG = 0;      // rpm
  bool StopValvesOpen = false;
  bool BreakerClosed = false;

  // Condenser, heaters and feedwater
  Extended TempKond = 0;               // degC
  Extended TempKondPrev = 0;           // degC
  Extended PressureKond = 0;           // Pa
  Extended MassKond = 0;               // kg
  Extended LevelKond = 0;              // m
  Extended DensityKond = 0;            // kg/m3
  Extended EnthalpyKond = 0;           // J/kg
  Extended CpKond = 0;                 // J/(kg K)
  Extended FlowKond = 0;               // kg/s
  TCopiedExtended FlowKondMakeup = 0;  // kg/s
  TCopiedExtended FlowKondDrain = 0;   // kg/s
  Extended FlowKondToNTO = 0;          // kg/s
  Extended KKondPumps = 0;             // kg/s at full delivery and full travel
  Extended TempNTO = 0;                // degC
  Extended PressureNTO = 0;            // Pa
  Extended EnthalpyNTO = 0;            // J/kg
  Extended CpNTO = 0;                  // J/(kg K)
  Extended FlowToNN = 0;               // kg/s
  Extended TempNN = 0;                 // degC
  Extended PressureNN = 0;             // Pa
  Extended EnthalpyNN = 0;             // J/kg
  Extended CpNN = 0;                   // J/(kg K)
  Extended MassNN = 0;                 // kg
  Extended LevelNN = 0;                // m
  Extended DensityNN = 0;              // kg/m3
  Extended FlowNv = 0;                 // kg/s
  Extended KFeedPumps = 0;             // kg/s at full delivery and full travel
  Extended TempVTO = 0;                // degC
  Extended PressureVTO = 0;            // Pa
  Extended EnthalpyVTO = 0;            // J/kg
  Extended CpVTO = 0;                  // J/(kg K)
  Extended FlowCoolingWater = 0;       // kg/s
  TCopiedExtended TempCWIn = 0;        // degC
  Extended TempCWOut = 0;              // degC
  Extended TempCWMean = 0;             // degC
  Extended CpCoolingWater = 0;         // J/(kg K)
  Extended AmbientTemp = 0;            // degC

  // Set-points
  Extended UnitPowerTarget = 0;        // W
  Extended ReactorPowerDemand = 0;     // W
  Extended ReactorPowerSetpoint = 0;   // W
  Extended TurbinePowerSetpoint = 0;   // W
  Extended SteamPressureNominal = 0;   // Pa
  Extended SteamPressureBandHigh = 0;  // Pa
  Extended SteamPressureBandLow = 0;   // Pa
  Extended SteamDumpCondOffset = 0;    // Pa
  Extended SteamDumpAtmOffset = 0;     // Pa

  // Clocks
  Extended TimeStep = 0;            // s, integration step
  Extended SimTime = 0;             // s, simulated time since the start of the run
  Extended PublishAccumulator = 0;  // s, simulated time since the last publication
  Extended SecondAccumulator = 0;   // s, simulated time since the last per-second pass
  TDateTime WallClockStart = 0;     // wall-clock date and time at which the run started
  TDateTime WallClockElapsed = 0;   // wall-clock time since the run started
};

// A plant quantity named by its field, of either kind of real: the tables of published lines
// and of watched thresholds name their quantities so.
class TPlantQuantity {
 public:
  constexpr TPlantQuantity() = default;
  constexpr TPlantQuantity(Extended TPlantVariables::*field) : FField(field) {}
  constexpr TPlantQuantity(TCopiedExtended TPlantVariables::*field) : FCopied(field) {}

  const Extended& Of(const TPlantVariables& p) const {
    if (FCopied) return p.*FCopied;
    return p.*FField;
  }
  Extended& Of(TPlantVariables& p) const {
    if (FCopied) return (p.*FCopied).InPlace();
    return p.*FField;
  }

 private:
  Extended TPlantVariables::*FField = nullptr;
  TCopiedExtended TPlantVariables::*FCopied = nullptr;
};

// The reactivity of the rod groups with the group ids and positions it was worked out from
// (in group order). The rods move a few times a minute; the reactivity is read every cycle.
// A derived value: it is worked out again whenever an id or a position differs, so it needs
// no saving or restoring with the state.
struct TRodReactivityMemo {
  static constexpr std::size_t kMaxGroups = 5;
  std::size_t Count = kMaxGroups + 1;  // groups it was worked out for; none yet
  std::array<std::uint8_t, kMaxGroups> Ids{};
  std::array<std::int32_t, kMaxGroups> Positions{};
  Extended Reactivity = 0;
};

// The cooling-water inlet temperature with the outdoor temperature it was worked out for: the
// outdoor temperature changes a few times an hour. Derived in the same way: worked out again
// whenever the outdoor temperature differs (a NaN matches nothing).
struct TCoolingWaterMemo {
  Extended Ambient = std::numeric_limits<Extended>::quiet_NaN();  // degC; none yet
  Extended Water = 0;                                             // degC
};

// The speed steps of a run: at step n a simulated second takes about 990 / n ms.
inline constexpr std::int32_t kMinSpeed = 1;
inline constexpr std::int32_t kMaxSpeed = 10;

struct TPlantState : TPlantVariables {
  explicit TPlantState(TSimServices& services);
  TPlantState(const TPlantState&) = delete;
  TPlantState& operator=(const TPlantState&) = delete;

  TSimServices& Services;
  TSteamTables Steam;

  // Settings, kept from run to run
  Extended InitialReactorPower = 3e9;  // W
  std::uint8_t RcpCountInitial = 4;    // coolant pumps running in the initial state
  std::int32_t SimulationSpeed = 0;    // speed step 1..10; 0 until the first run
  std::uint32_t PaceLastTick = 0;      // ms, tick of the previous per-second pass
  std::uint32_t PaceTick = 0;          // ms, tick of this per-second pass

  // Actuators; the control system moves them, the plant reads their settings.
  std::array<TRegulator, 16> Regulators;
  TRegulatorSO_P SteamDumpCondRegulator;
  TRegulatorSO_P TurbineValvePressureRegulator;
  std::array<TStepControl, 2> StepControls;  // [0] sprays, [1] heaters
  TCerpadla RcpGroup;
  TCerpadla FeedPumpGroup;
  TCerpadla CondensatePumpGroup;
  TCerpadla CoolingPumpGroup;
  TRegulator_R ReactorRegulator;

  // Derived from the state above; see their types.
  mutable TRodReactivityMemo RodReactivityMemo;
  mutable TCoolingWaterMemo CoolingWaterMemo;
};

// Advances the simulated time and its two accumulators by one accepted step, and takes the
// wall-clock time since the run started.
void AdvanceClocks(TPlantState& p, Extended step);

}  // namespace vormel

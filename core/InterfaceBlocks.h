// Snapshots of the plant that the simulator thread copies out at every hand-over, as 64-bit
// reals, and the simulator's private run state. The window thread reads the circuit blocks
// only while the simulator waits in the hand-over, so they are not locked in use.
// Names: docs/glossary.md.
#pragma once

#include <cstdint>

#include "core/LumSyncObj.h"
#include "core/Types.h"

namespace vormel {

// Run states of the simulator.
enum TRunState : std::uint8_t {
  rsCreated = 0,
  rsInitialized = 1,  // not held: a Run initialises the plant and runs at once
  rsStopped = 2,
  rsPaused = 3,
  rsRunning = 4,
};

// Text of a run state; null for a value that has none.
inline const char* RunStateText(std::uint8_t state) {
  static const char* const kTexts[] = {"Created", "Initialized", "Stopped", "Paused", "Running"};
  return state <= rsRunning ? kTexts[state] : nullptr;
}

// Primary circuit.
struct TPoIntf : TLumSyncObj {
  double CoreThermalPower = 0;     // W
  double ColdLegTemp = 0;          // degC
  double HotLegTemp = 0;           // degC
  double Reaktivita = 0;           // TotalReactivity x 100, per cent
  double LevelKO = 0;              // m
  double HeaterPowerKO = 0;        // W
  double NetHeatKO = 0;            // W
  double PressurePO = 0;           // Pa
  double TempKO = 0;               // degC
  double PrutokPO = 0;             // FlowPO, kg/s
  double LetdownFlow = 0;          // kg/s
  double MakeupFlow = 0;           // kg/s
  double SprayFlowKO = 0;          // spray flow x 5
  double ReactorPower = 0;         // W
  double ReactorPeriod = 0;        // s
  double BoricAcidConc = 0;        // g/kg
  double BoricAcidConcMakeup = 0;  // g/kg
  double ReliefFlowKO2 = 0;        // kg/s
  double LeakFlowPO = 0;           // kg/s
};

// Secondary circuit.
struct TSoIntf : TLumSyncObj {
  double LevelNN = 0;           // m
  double LevelPG = 0;           // m
  double LevelKond = 0;         // m
  double PressureHPK = 0;       // Pa
  double PressureKond = 0;      // Pa
  double FlowPGIn = 0;          // kg/s
  double FlowSteamPG = 0;       // kg/s
  double FlowTurbine = 0;       // kg/s
  double FlowLPTurbine = 0;     // kg/s
  double FlowPSA = 0;           // kg/s
  double FlowPGRelief = 0;      // kg/s
  double FlowVTOSteam = 0;      // kg/s
  double FlowNTOSteam = 0;      // kg/s
  double FlowPSK = 0;           // kg/s
  double FlowKond = 0;          // kg/s
  double FlowKondMakeup = 0;    // kg/s
  double FlowKondDrain = 0;     // kg/s
  double FlowKondToNTO = 0;     // kg/s
  double FlowToNN = 0;          // kg/s
  double FlowNv = 0;            // kg/s
  double FlowNNSteam = 0;       // kg/s
  double FlowSpare = 0;         // kg/s
  double FlowCoolingWater = 0;  // kg/s
  double TempPG = 0;            // degC
  double TempVTO = 0;           // degC
  double TempExhaust = 0;       // degC
  double TempKond = 0;          // degC
  double TempKondPrev = 0;      // degC
  double TempNTO = 0;           // degC
  double TempNN = 0;            // degC
  double PowerTG = 0;           // W
  double HouseLoad = 0;         // W
  double PowerElNet = 0;        // W
  bool StopValvesOpen = false;
  double SpeedTG = 0;  // rpm
  bool BreakerClosed = false;
};

// Turbine and cooling water.
struct TToIntf : TLumSyncObj {
  double TempCWMean = 0;   // degC
  double TempCWIn = 0;     // degC
  double TempCWOut = 0;    // degC
  double AmbientTemp = 0;  // degC
};

// The simulator's run state; touched by the simulator thread only, never locked.
struct TControlValues {
  TDateTime StepTime = 0;  // local moment at which the last calculation step began
  std::uint8_t State = rsCreated;
};

}  // namespace vormel

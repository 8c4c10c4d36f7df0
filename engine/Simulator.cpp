#include "engine/Simulator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "control/RegulatorBloku.h"
#include "core/DateTime.h"
#include "engine/CalcCycle.h"
#include "engine/Commands.h"
#include "plant/InitialState.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr Extended kPublishThreshold = 0.99L;  // s of simulated time between publications
constexpr int kPassesPerHandOver = 100;
constexpr std::uint32_t kIdleSleepMs = 1;

}  // namespace

TSimulator::TSimulator(bool createSuspended, TControlIntf& controlIntf, TSimServices& services,
                       TSimulatorHost& host, TSyncDispatcher* dispatcher)
    : TLumThread(dispatcher),
      FControlIntf(controlIntf),
      FServices(services),
      FHost(host),
      FPlant(services),
      FInstructor(services) {
  if (!createSuspended) Start();
}

TSimulator::~TSimulator() {
  Terminate();
  WaitFor();
}

void TSimulator::Execute() {
  while (!Terminated()) {
    try {
      Pass();
    } catch (const std::exception& e) {
      ReportLoopFault(e.what());
    } catch (...) {
      ReportLoopFault("unknown exception");
    }
  }
}

void TSimulator::Pass() {
  DispatchCommand();
  if (FControlValues.State == rsRunning) Calculate();
  const bool atSecond = FPlant.PublishAccumulator > kPublishThreshold;
  if (atSecond) {
    HandOver(THandOver::PerSecond);
    FPlant.PublishAccumulator = 0;
  }
  FInstructor.Pass(FPlant, FControlValues.State, atSecond);
  if (++FPassCount >= kPassesPerHandOver) {
    FPassCount = 0;
    HandOver(THandOver::EveryHundredPasses);
    FServices.Clock.Sleep(kIdleSleepMs);
  }
}

// An exception that escaped the loop stops the run but not the thread: the fault is
// logged and a new Run starts afresh.
void TSimulator::ReportLoopFault(const std::string& message) {
  FServices.Log.WriteErrorLog("Exception: " + message + "\r\nTSimulator.Execute");
  FControlValues.State = rsStopped;
}

void TSimulator::HandOver(THandOver kind) {
  CopyOut();
  Synchronize([this, kind] { FHost.UpdateDdeItems(kind); });
}

void TSimulator::DispatchCommand() {
  const std::unique_ptr<TSimCmdRec> command = FControlIntf.PopCommand();
  if (!command) return;
  std::uint8_t& state = FControlValues.State;
  TAnnouncements& announcer = FServices.Announcer;
  switch (command->CommandId) {
    case cmdRun:
      if (state == rsCreated || state == rsStopped) {
        announcer.AnnounceInfo(announcer.MessageText(kMsgRunStarted));
        InitPlant();
        state = rsInitialized;
        state = rsRunning;
      } else if (state == rsInitialized || state == rsPaused) {
        state = rsRunning;
      }
      break;
    case cmdPause:
      if (state == rsRunning) state = rsPaused;
      break;
    case cmdStop:
      if (state == rsPaused || state == rsRunning) {
        announcer.AnnounceInfo(announcer.MessageText(kMsgRunEnded));
        state = rsStopped;
      }
      break;
    case cmdCloseServer:
      FHost.PostCloseServer();
      break;
    case cmdReserved:
      break;
    case cmdSoundsOn:
      announcer.SoundsOn = true;
      break;
    case cmdSoundsOff:
      announcer.SoundsOn = false;
      break;
    case cmdFaster:
      FPlant.SimulationSpeed = std::min(FPlant.SimulationSpeed + 1, kMaxSpeed);
      break;
    case cmdSlower:
      FPlant.SimulationSpeed = std::max(FPlant.SimulationSpeed - 1, kMinSpeed);
      break;
    default:
      FPlant.EventCalendar.Add(command->CommandId, etOperator, FPlant.SimTime);
  }
}

void TSimulator::Calculate() {
  FControlValues.StepTime = FServices.Clock.Now();
  CalcCycle(FPlant, FControlValues, FInstructor.Malfunctions());
}

void TSimulator::InitPlant() {
  vormel::InitPlant(FPlant);
  FInstructor.Reset(FPlant);
}

void TSimulator::CopyOut() {
  CopyOutPO();
  CopyOutSO();
  CopyOutTO();
  CopyOutControl();
}

// Each field is its plant quantity, cut from 80 to 64 bits.
void TSimulator::CopyOutPO() {
  const TPlantState& p = FPlant;
  TPoIntf& b = FPoIntf;
  b.CoreThermalPower = static_cast<double>(p.CoreThermalPower);
  b.ColdLegTemp = static_cast<double>(p.ColdLegTemp);
  b.HotLegTemp = static_cast<double>(p.HotLegTemp);
  b.Reaktivita = static_cast<double>(p.TotalReactivity * 100);
  b.LevelKO = static_cast<double>(p.LevelKO);
  b.HeaterPowerKO = static_cast<double>(p.HeaterPowerKO);
  b.NetHeatKO = static_cast<double>(p.NetHeatKO);
  b.PressurePO = static_cast<double>(p.PressurePO);
  b.TempKO = static_cast<double>(p.TempKO);
  b.PrutokPO = static_cast<double>(p.FlowPO);
  b.LetdownFlow = static_cast<double>(p.LetdownFlow);
  b.MakeupFlow = static_cast<double>(p.MakeupFlow);
  b.SprayFlowKO = static_cast<double>(p.SprayFlowKO * 5);
  b.ReactorPower = static_cast<double>(p.ReactorPower);
  b.ReactorPeriod = static_cast<double>(p.ReactorPeriod);
  b.BoricAcidConc = static_cast<double>(p.BoricAcidConc);
  b.BoricAcidConcMakeup = static_cast<double>(p.BoricAcidConcMakeup);
  b.ReliefFlowKO2 = static_cast<double>(p.ReliefFlowKO2);
  b.LeakFlowPO = static_cast<double>(p.LeakFlowPO);
}

void TSimulator::CopyOutSO() {
  const TPlantState& p = FPlant;
  TSoIntf& b = FSoIntf;
  b.LevelNN = static_cast<double>(p.LevelNN);
  b.LevelPG = static_cast<double>(p.LevelPG);
  b.LevelKond = static_cast<double>(p.LevelKond);
  b.PressureHPK = static_cast<double>(p.PressureHPK);
  b.PressureKond = static_cast<double>(p.PressureKond);
  b.FlowPGIn = static_cast<double>(p.FlowPGIn);
  b.FlowSteamPG = static_cast<double>(p.FlowSteamPG);
  b.FlowTurbine = static_cast<double>(p.FlowTurbine);
  b.FlowLPTurbine = static_cast<double>(p.FlowLPTurbine);
  b.FlowPSA = static_cast<double>(p.FlowPSA);
  b.FlowPGRelief = static_cast<double>(p.FlowPGRelief);
  b.FlowVTOSteam = static_cast<double>(p.FlowVTOSteam);
  b.FlowNTOSteam = static_cast<double>(p.FlowNTOSteam);
  b.FlowPSK = static_cast<double>(p.FlowPSK);
  b.FlowKond = static_cast<double>(p.FlowKond);
  b.FlowKondMakeup = static_cast<double>(p.FlowKondMakeup);
  b.FlowKondDrain = static_cast<double>(p.FlowKondDrain);
  b.FlowKondToNTO = static_cast<double>(p.FlowKondToNTO);
  b.FlowToNN = static_cast<double>(p.FlowToNN);
  b.FlowNv = static_cast<double>(p.FlowNv);
  b.FlowNNSteam = static_cast<double>(p.FlowNNSteam);
  b.FlowSpare = static_cast<double>(p.FlowSpare);
  b.FlowCoolingWater = static_cast<double>(p.FlowCoolingWater);
  b.TempPG = static_cast<double>(p.TempPG);
  b.TempVTO = static_cast<double>(p.TempVTO);
  b.TempExhaust = static_cast<double>(p.TempExhaust);
  b.TempKond = static_cast<double>(p.TempKond);
  b.TempKondPrev = static_cast<double>(p.TempKondPrev);
  b.TempNTO = static_cast<double>(p.TempNTO);
  b.TempNN = static_cast<double>(p.TempNN);
  b.PowerTG = static_cast<double>(p.PowerTG);
  b.HouseLoad = static_cast<double>(p.HouseLoad);
  b.PowerElNet = static_cast<double>(p.PowerElNet);
  b.StopValvesOpen = p.StopValvesOpen;
  b.SpeedTG = static_cast<double>(p.SpeedTG);
  b.BreakerClosed = p.BreakerClosed;
}

void TSimulator::CopyOutTO() {
  const TPlantState& p = FPlant;
  TToIntf& b = FToIntf;
  b.TempCWMean = static_cast<double>(p.TempCWMean);
  b.TempCWIn = static_cast<double>(p.TempCWIn);
  b.TempCWOut = static_cast<double>(p.TempCWOut);
  b.AmbientTemp = static_cast<double>(p.AmbientTemp);
}

void TSimulator::CopyOutControl() {
  TWriteLock lock(FControlIntf);
  FControlIntf.StepTime = FControlValues.StepTime;
  if (const char* text = RunStateText(FControlValues.State)) FControlIntf.StateText = text;
  FControlIntf.CalculateTimeText = SecondsToTimeText(false, FPlant.SimTime);
  // Nearest whole millisecond, halves to even: the simulated time often ends in a half.
  FControlIntf.CalcTimeMs = static_cast<std::int32_t>(std::llrint(FPlant.SimTime * 1000));
  FControlIntf.RealTimeText = FormatDateTime("hh:nn:ss", FPlant.WallClockElapsed);

  const TPlantState& p = FPlant;
  if (const char* text = ModeText(p.UnitRegulator.ReactorMode)) FControlIntf.ReactorModeText = text;
  if (const char* text = ModeText(p.UnitRegulator.TurbineMode)) FControlIntf.TurbineModeText = text;
  FControlIntf.CurrentRodGroup = p.ReactorRegulator.GetCurrentGroup();
  FControlIntf.RodGroupCount = 5;
  for (std::uint8_t group = 1; group <= 5; ++group) {
    FControlIntf.SetRodGroupPosition(group, p.ReactorRegulator.GetGroupPosition(group));
  }
  FControlIntf.PumpsRunning = {p.RcpGroup.GetRunning(), p.FeedPumpGroup.GetRunning(),
                               p.CondensatePumpGroup.GetRunning(), p.CoolingPumpGroup.GetRunning()};
  auto modeText = [](bool automatic) { return automatic ? "A" : "R"; };
  for (std::size_t k = 0; k < p.Regulators.size(); ++k) {
    FControlIntf.RegulatorPosition[k] = static_cast<double>(p.Regulators[k].GetPosition());
    FControlIntf.RegulatorModeText[k] = modeText(p.Regulators[k].IsAuto());
  }
  for (std::size_t k = 0; k < p.StepControls.size(); ++k) {
    FControlIntf.StepControlStep[k] = p.StepControls[k].GetStep();
    FControlIntf.StepControlModeText[k] = modeText(p.StepControls[k].IsAuto());
  }
  FControlIntf.SteamRegulatorPosition = {
      static_cast<double>(p.SteamDumpCondRegulator.GetPosition()),
      static_cast<double>(p.TurbineValvePressureRegulator.GetPosition())};
  FControlIntf.SteamRegulatorModeText = modeText(p.SteamDumpCondRegulator.IsAuto());
}

}  // namespace vormel

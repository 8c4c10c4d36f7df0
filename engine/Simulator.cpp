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

// A regulator's mode text, "A" (automatic) or "R" (manual): it rarely changes, so it is
// written only when it differs.
void SetModeText(std::string& text, bool automatic) {
  const char mode = automatic ? 'A' : 'R';
  if (text.size() != 1 || text[0] != mode) text.assign(1, mode);
}

// The run state and the unit's modes: written only when they differ, as the mode texts.
void SetText(std::string& text, const char* value) {
  if (text != value) text = value;
}

}  // namespace

TSimulator::TSimulator(bool createSuspended, TControlIntf& controlIntf, TSimServices& services,
                       TSimulatorHost& host, TSyncDispatcher* dispatcher)
    : TLumThread(dispatcher),
      FControlIntf(controlIntf),
      FServices(services),
      FHost(host),
      FPlant(services),
      FInstructor(services) {
  FInstructor.OrderWith(controlIntf);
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
    if (FControlValues.State != rsRunning || FHost.WantsPassHandOversWhileRunning()) {
      HandOver(THandOver::EveryHundredPasses);
    }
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
  // An instructor command given before this one (a load before a Run) acts first.
  FInstructor.CarryOutBefore(command->Sequence, FPlant, state);
  TAnnouncements& announcer = FServices.Announcer;
  switch (command->CommandId) {
    case cmdRun:
      if (state == rsCreated || state == rsStopped) {
        announcer.AnnounceInfo(announcer.MessageText(kMsgRunStarted));
        InitPlant();
        state = rsRunning;
      } else if (state == rsPaused) {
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

void TSimulator::CopyOutPO() {
  CopyOutLines(FPlant, FPoIntf);
}

void TSimulator::CopyOutSO() {
  CopyOutLines(FPlant, FSoIntf);
}

void TSimulator::CopyOutTO() {
  CopyOutLines(FPlant, FToIntf);
}

void TSimulator::CopyOutControl() {
  TWriteLock lock(FControlIntf);
  FControlIntf.StepTime = FControlValues.StepTime;
  if (const char* text = RunStateText(FControlValues.State)) SetText(FControlIntf.StateText, text);
  FControlIntf.CalculateTimeText = SecondsToTimeText(false, FPlant.SimTime);
  // Nearest whole millisecond, halves to even: the simulated time often ends in a half.
  FControlIntf.CalcTimeMs = static_cast<std::int64_t>(std::llrint(FPlant.SimTime * 1000));
  FControlIntf.RealTimeText = FormatDateTime("hh:nn:ss", FPlant.WallClockElapsed);
  FControlIntf.SimulationSpeed = FPlant.SimulationSpeed;

  const TPlantState& p = FPlant;
  if (const char* text = ModeText(p.UnitRegulator.ReactorMode))
    SetText(FControlIntf.ReactorModeText, text);
  if (const char* text = ModeText(p.UnitRegulator.TurbineMode))
    SetText(FControlIntf.TurbineModeText, text);
  FControlIntf.CurrentRodGroup = p.ReactorRegulator.GetCurrentGroup();
  FControlIntf.RodGroupCount = 5;
  for (std::uint8_t group = 1; group <= 5; ++group) {
    FControlIntf.SetRodGroupPosition(group, p.ReactorRegulator.GetGroupPosition(group));
  }
  FControlIntf.PumpsRunning = {p.RcpGroup.GetRunning(), p.FeedPumpGroup.GetRunning(),
                               p.CondensatePumpGroup.GetRunning(), p.CoolingPumpGroup.GetRunning()};
  for (std::size_t k = 0; k < p.Regulators.size(); ++k) {
    FControlIntf.RegulatorPosition[k] = static_cast<double>(p.Regulators[k].GetPosition());
    SetModeText(FControlIntf.RegulatorModeText[k], p.Regulators[k].IsAuto());
  }
  for (std::size_t k = 0; k < p.StepControls.size(); ++k) {
    FControlIntf.StepControlStep[k] = p.StepControls[k].GetStep();
    SetModeText(FControlIntf.StepControlModeText[k], p.StepControls[k].IsAuto());
  }
  FControlIntf.SteamRegulatorPosition = {
      static_cast<double>(p.SteamDumpCondRegulator.GetPosition()),
      static_cast<double>(p.TurbineValvePressureRegulator.GetPosition())};
  SetModeText(FControlIntf.SteamRegulatorModeText, p.SteamDumpCondRegulator.IsAuto());
}

}  // namespace vormel

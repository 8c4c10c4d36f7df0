#include "engine/Simulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "control/RegulatorBloku.h"
#include "control/UnitState.h"
#include "core/DateTime.h"
#include "engine/CalcCycle.h"
#include "engine/Commands.h"
#include "publication/PublishedBlocks.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

constexpr Extended kPublishThreshold = 0.99L;  // s of simulated time between publications
constexpr int kPassesPerHandOver = 100;
constexpr std::uint32_t kIdleSleepMs = 1;
// ms of the clock after which a run that is not running publishes its unchanged texts again
constexpr std::uint32_t kIdleRepublishMs = 1000;

// Whether a copied-out value is the one held; reals by their bits, so that every change of
// their text is seen (0 and -0 are equal numbers).
template <class T>
bool Same(const T& held, const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::memcmp(&held, &value, sizeof(T)) == 0;
  } else {
    return held == value;
  }
}

// Sets a copied-out number or array; true when it differed.
template <class T>
bool Assign(T& held, const std::type_identity_t<T>& value) {
  if (Same(held, value)) return false;
  held = value;
  return true;
}

// Sets a copied-out text; true when it differed. Most texts rarely change: compared in place,
// they are written only when they do.
bool AssignText(std::string& held, std::string_view text) {
  if (held == text) return false;
  held.assign(text);
  return true;
}

// Copies the plant into a circuit block; true when a value differs from the block's.
template <const auto& Lines>
bool CopyOutBlock(const TPlantVariables& p, TCircuitBlock<Lines>& block) {
  const auto held = block.Values;
  CopyOutLines(p, block);
  return std::memcmp(held.data(), block.Values.data(), sizeof held) != 0;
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
  const bool copiedOutChanged = CopyOut();
  if (kind == THandOver::EveryHundredPasses && !PublicationDue(copiedOutChanged)) return;
  const std::uint64_t instructorTextsVersion = FInstructor.TextsVersion();
  if (Synchronize([this, kind] { FHost.UpdateDdeItems(kind); })) {
    RememberPublication(instructorTextsVersion);
  }
}

// While the run is running every hand-over publishes. Otherwise nothing is computed, and a
// publication would repeat the last one unless a command was taken, a message waits, or the
// instructor's texts or a copied-out value changed: each of these is published at once, the
// same texts again only once a second, the sign of life that front ends watch for.
bool TSimulator::PublicationDue(bool copiedOutChanged) {
  if (FControlValues.State == rsRunning || !FPublished || copiedOutChanged || FCommandTaken)
    return true;
  return FControlIntf.ServerMessageCount() > 0 ||
         FInstructor.TextsVersion() != FPublished->InstructorTextsVersion ||
         FServices.Clock.TickCount() - FPublished->Tick >= kIdleRepublishMs;
}

// The clock is read only while the run is not running, for the once-a-second publication:
// while running every hand-over publishes, and an extra reading would show in the published
// times of a test clock that moves at each. A run that stops running changes its state text,
// so the hand-over after it publishes and reads the clock.
void TSimulator::RememberPublication(std::uint64_t instructorTextsVersion) {
  const bool running = FControlValues.State == rsRunning;
  FPublished = TPublished{running ? 0 : FServices.Clock.TickCount(), instructorTextsVersion};
  FCommandTaken = false;
}

void TSimulator::DispatchCommand() {
  const std::unique_ptr<TSimCmdRec> command = FControlIntf.PopCommand();
  if (!command) return;
  FCommandTaken = true;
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
  InitUnit(FPlant);
  FInstructor.Reset(FPlant);
}

bool TSimulator::CopyOut() {
  const bool po = CopyOutPO();
  const bool so = CopyOutSO();
  const bool to = CopyOutTO();
  const bool control = CopyOutControl();
  return po || so || to || control;
}

bool TSimulator::CopyOutPO() {
  return CopyOutBlock(FPlant, FPoIntf);
}

bool TSimulator::CopyOutSO() {
  return CopyOutBlock(FPlant, FSoIntf);
}

bool TSimulator::CopyOutTO() {
  return CopyOutBlock(FPlant, FToIntf);
}

bool TSimulator::CopyOutControl() {
  TWriteLock lock(FControlIntf);
  TControlIntf& c = FControlIntf;
  const TUnitState& p = FPlant;
  bool changed = Assign(c.StepTime, FControlValues.StepTime);
  if (const char* text = RunStateText(FControlValues.State))
    changed |= AssignText(c.StateText, text);
  changed |= AssignText(c.CalculateTimeText, SecondsToTimeText(false, p.SimTime));
  // Nearest whole millisecond, halves to even: the simulated time often ends in a half.
  changed |= Assign(c.CalcTimeMs, static_cast<std::int64_t>(std::llrint(p.SimTime * 1000)));
  changed |= AssignText(c.RealTimeText, FormatDateTime("hh:nn:ss", p.WallClockElapsed));
  changed |= Assign(c.SimulationSpeed, p.SimulationSpeed);

  if (const char* text = ModeText(p.UnitRegulator.ReactorMode))
    changed |= AssignText(c.ReactorModeText, text);
  if (const char* text = ModeText(p.UnitRegulator.TurbineMode))
    changed |= AssignText(c.TurbineModeText, text);
  changed |= Assign(c.CurrentRodGroup, p.ReactorRegulator.GetCurrentGroup());
  changed |= Assign(c.RodGroupCount, 5);
  for (std::uint8_t group = 1; group <= 5; ++group) {
    const std::int32_t position = p.ReactorRegulator.GetGroupPosition(group);
    changed |= c.GetRodGroupPosition(group) != position;
    c.SetRodGroupPosition(group, position);
  }
  changed |=
      Assign(c.PumpsRunning, {p.RcpGroup.GetRunning(), p.FeedPumpGroup.GetRunning(),
                              p.CondensatePumpGroup.GetRunning(), p.CoolingPumpGroup.GetRunning()});
  for (std::size_t k = 0; k < p.Regulators.size(); ++k) {
    changed |= Assign(c.RegulatorPosition[k], static_cast<double>(p.Regulators[k].GetPosition()));
    changed |= AssignText(c.RegulatorModeText[k], RegulatorModeText(p.Regulators[k].IsAuto()));
  }
  for (std::size_t k = 0; k < p.StepControls.size(); ++k) {
    changed |= Assign(c.StepControlStep[k], p.StepControls[k].GetStep());
    changed |= AssignText(c.StepControlModeText[k], RegulatorModeText(p.StepControls[k].IsAuto()));
  }
  changed |= Assign(c.SteamRegulatorPosition[0],
                    static_cast<double>(p.SteamDumpCondRegulator.GetPosition()));
  changed |= Assign(c.SteamRegulatorPosition[1],
                    static_cast<double>(p.TurbineValvePressureRegulator.GetPosition()));
  changed |=
      AssignText(c.SteamRegulatorModeText, RegulatorModeText(p.SteamDumpCondRegulator.IsAuto()));
  return changed;
}

}  // namespace vormel

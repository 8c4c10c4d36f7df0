// TSimulator, the one worker thread of the server. It takes operator commands from the
// control interface, computes the plant while Running, and at every hand-over copies the
// plant into the interface blocks and has the owner publish them in the window thread. While
// the run is not running, a hand-over that would publish the same texts again is left out,
// but for one a second.
#pragma once

#include <cstdint>
#include <optional>

#include "control/UnitState.h"
#include "core/ControlIntf.h"
#include "core/InterfaceBlocks.h"
#include "core/LumThread.h"
#include "instructor/Instructor.h"
#include "publication/CircuitBlocks.h"
#include "support/Services.h"

namespace vormel {

enum class THandOver {
  PerSecond,           // a simulated second was computed
  EveryHundredPasses,  // the loop's regular hand-over, in any run state
};

// What the simulator's owner (the server window, or the scenario runner) supplies.
class TSimulatorHost {
 public:
  virtual ~TSimulatorHost() = default;
  // Window thread, while the simulator waits: publish the blocks just copied out.
  virtual void UpdateDdeItems(THandOver kind) = 0;
  // Simulator thread, command 10013: ask the owner to close the server (a posted request).
  virtual void PostCloseServer() = 0;
  // Whether the hand-over after every hundred loop passes is wanted while the run is running.
  // An owner that takes whole simulated seconds only answers no: those hand-overs, and their
  // copy-out, are then left out while running (they still come in every other state).
  virtual bool WantsPassHandOversWhileRunning() const { return true; }
};

class TSimulator : public TLumThread {
 public:
  // dispatcher: the hand-over into the window thread; null hands over in the simulator
  // thread itself. Unless createSuspended, the thread starts at once, in state Created.
  TSimulator(bool createSuspended, TControlIntf& controlIntf, TSimServices& services,
             TSimulatorHost& host, TSyncDispatcher* dispatcher = nullptr);
  // Ends the thread (it leaves the loop within one pass) and waits for it.
  ~TSimulator() override;

  // Handles at most one queued command.
  void DispatchCommand();
  // Stamps the step time, then runs one calculation step.
  void Calculate();
  // Copies the plant into the interface blocks: primary, secondary, turbine, control. True
  // when a value differs from what the blocks held.
  bool CopyOut();
  // Puts the plant into the initial state of a new run.
  void InitPlant();

  // Read by the owner during a hand-over, and by tests.
  const TPoIntf& PoIntf() const { return FPoIntf; }
  const TSoIntf& SoIntf() const { return FSoIntf; }
  const TToIntf& ToIntf() const { return FToIntf; }
  const TControlValues& ControlValues() const { return FControlValues; }
  TUnitState& Plant() { return FPlant; }
  // The instructor's commands and texts; thread-safe where it says so.
  TInstructor& Instructor() { return FInstructor; }

 protected:
  void Execute() override;

 private:
  // What the last publication carried, for telling whether the next one would differ.
  struct TPublished {
    std::uint32_t Tick = 0;  // the clock's tick then, read only while the run is not running
    std::uint64_t InstructorTextsVersion = 0;
  };

  void Pass();
  void HandOver(THandOver kind);
  // Whether the hand-over after a hundred passes publishes; copiedOutChanged from its copy-out.
  bool PublicationDue(bool copiedOutChanged);
  void RememberPublication(std::uint64_t instructorTextsVersion);
  void ReportLoopFault(const std::string& message);
  bool CopyOutPO();
  bool CopyOutSO();
  bool CopyOutTO();
  bool CopyOutControl();

  TControlValues FControlValues;
  TPoIntf FPoIntf;
  TSoIntf FSoIntf;
  TToIntf FToIntf;
  TControlIntf& FControlIntf;
  TSimServices& FServices;
  TSimulatorHost& FHost;
  TUnitState FPlant;
  TInstructor FInstructor;
  int FPassCount = 0;
  std::optional<TPublished> FPublished;  // none before the first publication
  bool FCommandTaken = false;            // since the last publication
};

}  // namespace vormel

// The owner of a headless run in the window thread's place: it takes the simulator's
// publications of whole simulated seconds while the run is running, and ends the run at the
// first publication in any other state or once the wanted duration is reached.
#pragma once

#include "core/ControlIntf.h"
#include "engine/Simulator.h"

namespace vormel {

class TWholeSecondHost : public TSimulatorHost {
 public:
  TWholeSecondHost(TControlIntf& control, double seconds) : FControl(control), FSeconds(seconds) {}

  void Attach(TSimulator& simulator) { FSimulator = &simulator; }

  void UpdateDdeItems(THandOver kind) final {
    if (FDone) return;
    TReadLock lock(FControl);
    const bool running = FControl.StateText == "Running";
    if (kind != THandOver::PerSecond && running) return;
    const double seconds = FControl.CalcTimeMs / 1000.0;
    const bool last = !running || seconds >= FSeconds;
    TakeSecond(seconds, last);
    if (last) {
      FDone = true;
      FSimulator->Terminate();
    }
  }

  void PostCloseServer() override {}
  bool WantsPassHandOversWhileRunning() const final { return false; }

 protected:
  // Under the control block's read lock: the second just published, at simulated time
  // seconds; last when the run ends after it.
  virtual void TakeSecond(double seconds, bool last) = 0;

  TControlIntf& FControl;
  TSimulator* FSimulator = nullptr;

 private:
  double FSeconds;
  bool FDone = false;
};

}  // namespace vormel

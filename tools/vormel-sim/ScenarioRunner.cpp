#include "tools/vormel-sim/ScenarioRunner.h"

#include <string>

#include "engine/Commands.h"
#include "engine/WholeSecondHost.h"
#include "publication/CsvColumns.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

// The runner in the window thread's place.
class TScenarioHost final : public TWholeSecondHost {
 public:
  TScenarioHost(const TScenario& scenario, TControlIntf& control)
      : TWholeSecondHost(control, scenario.Seconds), FScenario(scenario) {}

  void Notice(const std::string& text) {
    FRefused = true;
    if (FScenario.Notices) *FScenario.Notices << "vormel-sim: " << text << '\n';
  }
  // The instructor commands refused when they were carried out.
  void TakeNotices() {
    for (const std::string& notice : FSimulator->Instructor().TakeNotices())
      Notice(notice);
  }
  bool Refused() const { return FRefused; }

 private:
  void TakeSecond(double seconds, bool last) override {
    if (FScenario.Csv && (FRows % FScenario.Every == 0 || last)) WriteRow();
    ++FRows;
    TakeMessages();
    TakeNotices();
    // Instructor commands due now are carried out at the end of this second, also the last.
    PostDueCommands(seconds);
  }

  void WriteRow() {
    WriteCsvRow(*FScenario.Csv, FSimulator->PoIntf(), FSimulator->SoIntf(), FSimulator->ToIntf(),
                FControl);
  }

  void TakeMessages() {
    while (std::unique_ptr<TSrvMsgRec> message = FControl.PopServerMessage()) {
      if (!FScenario.Messages) continue;
      *FScenario.Messages << FControl.CalcTimeMs << '\t' << message->MsgId << '\t'
                          << message->SoundId << '\t' << message->Text << '\n';
    }
  }

  void PostDueCommands(double seconds) {
    const auto& script = FScenario.Script;
    while (FNextCommand < script.size() && script[FNextCommand].Time <= seconds) {
      const TScriptCommand& command = script[FNextCommand++];
      if (command.Instructor.empty()) {
        FControl.PostCommand(command.Command);
      } else if (const auto reason = FSimulator->Instructor().Submit(command.Instructor, true)) {
        Notice("script line " + std::to_string(command.Line) + ": " +
               LoggedText(command.Instructor) + ": " + *reason);
      }
    }
  }

  const TScenario& FScenario;
  std::size_t FNextCommand = 0;
  long FRows = 0;
  bool FRefused = false;
};

}  // namespace

bool RunScenario(const TScenario& scenario, TSimServices& services, TControlIntf& control) {
  if (scenario.Csv) WriteCsvHeader(*scenario.Csv);
  TScenarioHost host(scenario, control);
  TSimulator simulator(true, control, services, host);
  TInstructor& instructor = simulator.Instructor();
  // Backtrack points cost a copy of the plant every interval: kept only for a script that
  // backtracks, as nothing else in a headless run can go back to them.
  TBacktrackSettings backtrack = scenario.Backtrack;
  if (!Backtracks(scenario.Script)) backtrack.Points = 0;
  instructor.SetBacktrack(backtrack);
  if (scenario.From) {
    instructor.SubmitLoad(scenario.From, true);  // the first pass loads it and runs on
  } else {
    control.PostCommand(cmdRun);  // the first pass initialises the plant
  }
  host.Attach(simulator);
  simulator.Start();
  simulator.WaitFor();
  host.TakeNotices();  // of the commands carried out after the last second
  return !host.Refused();
}

}  // namespace vormel

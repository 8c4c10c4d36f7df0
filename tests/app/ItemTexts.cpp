// vormel-item-texts: runs the simulator headless as vormel-sim does, on a clock that moves one
// millisecond at every reading, and writes the text of every published item at every
// per-second publication, so that a change of how the items are written shows in a digest.
//
//   vormel-item-texts SECONDS [SCRIPT]
#include <fstream>
#include <iostream>
#include <string>

#include "core/ControlIntf.h"
#include "core/DateTime.h"
#include "engine/CalcExceptionReporter.h"
#include "engine/Commands.h"
#include "engine/Simulator.h"
#include "engine/WholeSecondHost.h"
#include "publication/BlockTexts.h"
#include "support/Announcements.h"
#include "support/LogFiles.h"
#include "tests/fakes/Fakes.h"
#include "tools/vormel-sim/ScenarioScript.h"

namespace vormel {
namespace {

constexpr TDateTime kMillisecond = 1.0 / 86400000;

class TSteppingClock final : public TClock {
 public:
  TDateTime Now() override { return kStart + static_cast<TDateTime>(++FReadings) * kMillisecond; }
  std::uint32_t TickCount() override { return ++FReadings; }
  void Sleep(std::uint32_t) override {}

 private:
  static constexpr TDateTime kStart = 46000.25;  // 9 Dec 2025, 06:00
  std::uint32_t FReadings = 0;
};

class TSilentPlayer final : public TWavePlayer {
 public:
  bool PlayWave(const std::string&) override { return false; }
};

// In the window thread's place: at every per-second publication while running (and at the
// last), every item's text as the server window sets it.
class TItemTextsHost final : public TWholeSecondHost {
 public:
  TItemTextsHost(double seconds, std::vector<TScriptCommand> script, TControlIntf& control,
                 TAnnouncements& announcer, std::ostream& out)
      : TWholeSecondHost(control, seconds),
        FScript(std::move(script)),
        FAnnouncer(announcer),
        FOut(out) {}

 private:
  void TakeSecond(double seconds, bool last) override {
    WriteItems();
    if (last) return;
    while (FNext < FScript.size() && FScript[FNext].Time <= seconds) {
      FControl.PostCommand(FScript[FNext++].Command);
    }
  }

  void Item(const char* name, const std::string& text) { FOut << name << '\n' << text << '\n'; }

  void WriteItems() {
    const std::int64_t ms = FControl.CalcTimeMs;
    Item("VormelDdeServerCmdItem", FormatDateTime(kStepTimePattern, FControl.StepTime));
    Item("ItemBlockPO", BlockPOText(FSimulator->PoIntf(), ms));
    Item("ItemBlockSO", BlockSOText(FSimulator->SoIntf(), ms));
    Item("ItemBlockTO", BlockTOText(FSimulator->ToIntf(), ms));
    Item("ItemBlockControl", BlockControlText(FControl));
    Item("CalculateTime", FControl.CalculateTimeText);
    Item("CalcTimeMs", std::to_string(ms));
    Item("RealTime", FControl.RealTimeText);
    Item("ItemBlockOthers", OthersText(FAnnouncer.SoundsOn, FControl.SimulationSpeed, "1.0"));
    while (const std::unique_ptr<TSrvMsgRec> message = FControl.PopServerMessage()) {
      Item("SrvMsg", message->TextForm());
    }
  }

  std::vector<TScriptCommand> FScript;
  TAnnouncements& FAnnouncer;
  std::ostream& FOut;
  std::size_t FNext = 0;
};

}  // namespace
}  // namespace vormel

int main(int argc, char** argv) {
  using namespace vormel;
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: vormel-item-texts SECONDS [SCRIPT]\n";
    return 2;
  }
  std::vector<TScriptCommand> script;
  if (argc == 3) {
    std::ifstream file(argv[2]);
    script = ParseScript(file);
  }
  TSteppingClock clock;
  test::RecordingLog log;
  TControlIntf control(clock);
  TSilentPlayer player;
  TAnnouncer announcer(control, log, player);
  TCalcExceptionReporter faults(log, announcer);
  TSimServices services{log, announcer, faults, clock};
  TItemTextsHost host(std::stod(argv[1]), std::move(script), control, announcer, std::cout);
  control.PostCommand(cmdRun);
  TSimulator simulator(true, control, services, host);
  host.Attach(simulator);
  simulator.Start();
  simulator.WaitFor();
  return std::cout.flush() ? 0 : 1;
}

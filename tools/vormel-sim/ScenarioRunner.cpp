#include "tools/vormel-sim/ScenarioRunner.h"

#include <cstdio>
#include <string>

namespace vormel {
namespace {

std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Flag(bool value) {
  return value ? "true" : "false";
}

template <class Field>
struct TColumn {
  const char* Name;
  Field Member;
};

constexpr TColumn<double TPoIntf::*> kPoColumns[] = {
    {"CoreThermalPower", &TPoIntf::CoreThermalPower},
    {"ColdLegTemp", &TPoIntf::ColdLegTemp},
    {"HotLegTemp", &TPoIntf::HotLegTemp},
    {"Reaktivita", &TPoIntf::Reaktivita},
    {"LevelKO", &TPoIntf::LevelKO},
    {"HeaterPowerKO", &TPoIntf::HeaterPowerKO},
    {"NetHeatKO", &TPoIntf::NetHeatKO},
    {"PressurePO", &TPoIntf::PressurePO},
    {"TempKO", &TPoIntf::TempKO},
    {"PrutokPO", &TPoIntf::PrutokPO},
    {"LetdownFlow", &TPoIntf::LetdownFlow},
    {"MakeupFlow", &TPoIntf::MakeupFlow},
    {"SprayFlowKO", &TPoIntf::SprayFlowKO},
    {"ReactorPower", &TPoIntf::ReactorPower},
    {"ReactorPeriod", &TPoIntf::ReactorPeriod},
    {"BoricAcidConc", &TPoIntf::BoricAcidConc},
    {"BoricAcidConcMakeup", &TPoIntf::BoricAcidConcMakeup},
    {"ReliefFlowKO2", &TPoIntf::ReliefFlowKO2},
    {"LeakFlowPO", &TPoIntf::LeakFlowPO},
};

// The secondary block's reals up to StopValvesOpen, then the two flags around SpeedTG.
constexpr TColumn<double TSoIntf::*> kSoColumns[] = {
    {"LevelNN", &TSoIntf::LevelNN},
    {"LevelPG", &TSoIntf::LevelPG},
    {"LevelKond", &TSoIntf::LevelKond},
    {"PressureHPK", &TSoIntf::PressureHPK},
    {"PressureKond", &TSoIntf::PressureKond},
    {"FlowPGIn", &TSoIntf::FlowPGIn},
    {"FlowSteamPG", &TSoIntf::FlowSteamPG},
    {"FlowTurbine", &TSoIntf::FlowTurbine},
    {"FlowLPTurbine", &TSoIntf::FlowLPTurbine},
    {"FlowPSA", &TSoIntf::FlowPSA},
    {"FlowPGRelief", &TSoIntf::FlowPGRelief},
    {"FlowVTOSteam", &TSoIntf::FlowVTOSteam},
    {"FlowNTOSteam", &TSoIntf::FlowNTOSteam},
    {"FlowPSK", &TSoIntf::FlowPSK},
    {"FlowKond", &TSoIntf::FlowKond},
    {"FlowKondMakeup", &TSoIntf::FlowKondMakeup},
    {"FlowKondDrain", &TSoIntf::FlowKondDrain},
    {"FlowKondToNTO", &TSoIntf::FlowKondToNTO},
    {"FlowToNN", &TSoIntf::FlowToNN},
    {"FlowNv", &TSoIntf::FlowNv},
    {"FlowNNSteam", &TSoIntf::FlowNNSteam},
    {"FlowSpare", &TSoIntf::FlowSpare},
    {"FlowCoolingWater", &TSoIntf::FlowCoolingWater},
    {"TempPG", &TSoIntf::TempPG},
    {"TempVTO", &TSoIntf::TempVTO},
    {"TempExhaust", &TSoIntf::TempExhaust},
    {"TempKond", &TSoIntf::TempKond},
    {"TempKondPrev", &TSoIntf::TempKondPrev},
    {"TempNTO", &TSoIntf::TempNTO},
    {"TempNN", &TSoIntf::TempNN},
    {"PowerTG", &TSoIntf::PowerTG},
    {"HouseLoad", &TSoIntf::HouseLoad},
    {"PowerElNet", &TSoIntf::PowerElNet},
};

constexpr TColumn<double TToIntf::*> kToColumns[] = {
    {"TempCWMean", &TToIntf::TempCWMean},
    {"TempCWIn", &TToIntf::TempCWIn},
    {"TempCWOut", &TToIntf::TempCWOut},
    {"AmbientTemp", &TToIntf::AmbientTemp},
};

// Every column in file order; emit(name, value) is called once per column.
template <class Emit>
void Columns(const TPoIntf& po, const TSoIntf& so, const TToIntf& to, const TControlIntf& c,
             Emit&& emit) {
  emit("CalcTimeMs", std::to_string(c.CalcTimeMs));
  for (const auto& column : kPoColumns)
    emit(column.Name, Real(po.*column.Member));
  for (const auto& column : kSoColumns)
    emit(column.Name, Real(so.*column.Member));
  emit("StopValvesOpen", Flag(so.StopValvesOpen));
  emit("SpeedTG", Real(so.SpeedTG));
  emit("BreakerClosed", Flag(so.BreakerClosed));
  for (const auto& column : kToColumns)
    emit(column.Name, Real(to.*column.Member));
  emit("StateText", c.StateText);
  emit("ReactorModeText", c.ReactorModeText);
  emit("TurbineModeText", c.TurbineModeText);
  emit("CurrentRodGroup", std::to_string(c.CurrentRodGroup));
  for (std::uint8_t group = 1; group <= 5; ++group) {
    emit("RodGroupPosition" + std::to_string(group), std::to_string(c.GetRodGroupPosition(group)));
  }
  for (std::size_t k = 0; k < c.PumpsRunning.size(); ++k) {
    emit("PumpsRunning" + std::to_string(k), std::to_string(c.PumpsRunning[k]));
  }
  for (std::size_t k = 0; k < c.RegulatorPosition.size(); ++k) {
    emit("RegulatorPosition" + std::to_string(k), Real(c.RegulatorPosition[k]));
  }
  for (std::size_t k = 0; k < c.RegulatorModeText.size(); ++k) {
    emit("RegulatorModeText" + std::to_string(k), c.RegulatorModeText[k]);
  }
  for (std::size_t k = 0; k < c.StepControlStep.size(); ++k) {
    emit("StepControlStep" + std::to_string(k), std::to_string(c.StepControlStep[k]));
  }
  for (std::size_t k = 0; k < c.StepControlModeText.size(); ++k) {
    emit("StepControlModeText" + std::to_string(k), c.StepControlModeText[k]);
  }
  for (std::size_t k = 0; k < c.SteamRegulatorPosition.size(); ++k) {
    emit("SteamRegulatorPosition" + std::to_string(k), Real(c.SteamRegulatorPosition[k]));
  }
  emit("SteamRegulatorModeText", c.SteamRegulatorModeText);
}

// Writes one comma-separated line from the columns, names or values.
template <class Pick>
void WriteLine(std::ostream& out, const TPoIntf& po, const TSoIntf& so, const TToIntf& to,
               const TControlIntf& c, Pick pick) {
  bool first = true;
  Columns(po, so, to, c, [&](const std::string& name, const std::string& value) {
    if (!first) out << ',';
    out << pick(name, value);
    first = false;
  });
  out << '\n';
}

// The runner in the window thread's place.
class TScenarioHost final : public TSimulatorHost {
 public:
  TScenarioHost(const TScenario& scenario, TControlIntf& control)
      : FScenario(scenario), FControl(control) {}

  void Attach(TSimulator& simulator) { FSimulator = &simulator; }

  void UpdateDdeItems(THandOver kind) override {
    if (FDone) return;
    TReadLock lock(FControl);
    const bool running = FControl.StateText == "Running";
    const double seconds = FControl.CalcTimeMs / 1000.0;
    if (kind != THandOver::PerSecond && running) return;
    const bool last = !running || seconds >= FScenario.Seconds;
    if (FScenario.Csv && (FRows % FScenario.Every == 0 || last)) WriteRow();
    ++FRows;
    TakeMessages();
    // Instructor commands due now are carried out at the end of this second, also the last.
    PostDueCommands(seconds);
    if (last) {
      FDone = true;
      FSimulator->Terminate();
    }
  }

  void Notice(const std::string& text) {
    FRefused = true;
    if (FScenario.Notices) *FScenario.Notices << "vormel-sim: " << text << '\n';
  }
  bool Refused() const { return FRefused; }

  void PostCloseServer() override {}

 private:
  void WriteRow() {
    WriteLine(*FScenario.Csv, FSimulator->PoIntf(), FSimulator->SoIntf(), FSimulator->ToIntf(),
              FControl, [](const std::string&, const std::string& value) { return value; });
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
        Notice("script line " + std::to_string(command.Line) + ": " + command.Instructor + ": " +
               *reason);
      }
    }
  }

  const TScenario& FScenario;
  TControlIntf& FControl;
  TSimulator* FSimulator = nullptr;
  std::size_t FNextCommand = 0;
  long FRows = 0;
  bool FDone = false;
  bool FRefused = false;
};

}  // namespace

void WriteCsvHeader(std::ostream& out) {
  const TPoIntf po;
  const TSoIntf so;
  const TToIntf to;
  const TControlIntf control;
  WriteLine(out, po, so, to, control,
            [](const std::string& name, const std::string&) { return name; });
}

bool RunScenario(const TScenario& scenario, TSimServices& services, TControlIntf& control) {
  if (scenario.Csv) WriteCsvHeader(*scenario.Csv);
  TScenarioHost host(scenario, control);
  TSimulator simulator(true, control, services, host);
  TInstructor& instructor = simulator.Instructor();
  instructor.SetBacktrack(scenario.Backtrack);
  instructor.SetNoticeSink([&host](const std::string& text) { host.Notice(text); });
  if (scenario.From) {
    instructor.SubmitLoad(scenario.From, true);  // the first pass loads it and runs on
  } else {
    control.PostCommand(10010);  // Run: the first pass initialises the plant
  }
  host.Attach(simulator);
  simulator.Start();
  simulator.WaitFor();
  return !host.Refused();
}

}  // namespace vormel

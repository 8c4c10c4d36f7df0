#include "tools/vormel-sim/ScenarioRunner.h"

#include <charconv>
#include <string>

#include "engine/CircuitBlocks.h"
#include "engine/Commands.h"
#include "engine/PublishedBlocks.h"
#include "engine/WholeSecondHost.h"
#include "support/TextUtils.h"

namespace vormel {
namespace {

// 17 significant digits, the text of printf's "%.17g" (which to_chars' general format with a
// precision is defined to give) without its cost: a value reads back exactly.
std::string Real(double value) {
  char text[32];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, end.ptr);
}

std::string Flag(bool value) {
  return value ? "true" : "false";
}

template <const auto& Lines, class Emit>
void CircuitColumns(const TCircuitBlock<Lines>& block, Emit& emit) {
  for (std::size_t row = 0; row < block.Values.size(); ++row) {
    emit(Lines[row].Name, Lines[row].IsFlag() ? Flag(block.Flag(row)) : Real(block.Values[row]));
  }
}

std::string CsvValue(const TControlLine& line, const TLineValue& value) {
  switch (line.Type) {
    case TLineType::Real:
      return Real(value.Real);
    case TLineType::Integer:
      return std::to_string(value.Integer);
    default:
      return value.Text;
  }
}

// Every column in file order; emit(name, value) is called once per column.
template <class Emit>
void Columns(const TPoIntf& po, const TSoIntf& so, const TToIntf& to, const TControlIntf& c,
             Emit&& emit) {
  emit("CalcTimeMs", std::to_string(c.CalcTimeMs));
  CircuitColumns(po, emit);
  CircuitColumns(so, emit);
  CircuitColumns(to, emit);
  for (const TControlLine& line : ControlLines()) {
    if (!line.InCsv) continue;
    for (std::size_t k = 0; k < line.Count; ++k)
      emit(line.ElementName(k), CsvValue(line, line.Value(c, k)));
  }
}

// Writes one comma-separated line from the columns, names or values; pick hands back one of
// its two arguments, not a copy.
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
    WriteLine(
        *FScenario.Csv, FSimulator->PoIntf(), FSimulator->SoIntf(), FSimulator->ToIntf(), FControl,
        [](const std::string&, const std::string& value) -> const std::string& { return value; });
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

void WriteCsvHeader(std::ostream& out) {
  const TPoIntf po;
  const TSoIntf so;
  const TToIntf to;
  const TControlIntf control;
  WriteLine(out, po, so, to, control,
            [](const std::string& name, const std::string&) -> const std::string& { return name; });
}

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

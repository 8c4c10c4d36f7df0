#include "tools/vormel-sim/Schema.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "control/Koordinator.h"
#include "control/LimitSystem.h"
#include "control/OchranyTG.h"
#include "control/RegulatorSteps.h"
#include "engine/CircuitBlocks.h"
#include "engine/Commands.h"
#include "engine/PublishedBlocks.h"
#include "plant/Valves.h"
#include "resources/MessageTable.h"

namespace vormel {
namespace {

constexpr int kFormat = 1;
constexpr std::int32_t kLanguageStride = 10000;  // message n in language L has id n + 10000 L

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// The shortest decimal form that reads back as the same double.
std::string Number(Extended value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value)).ptr;
  return std::string(digits, end);
}

// A JSON object written field by field, in order.
class TObject {
 public:
  TObject& Field(const char* name, const std::string& json) {
    FText += (FText.empty() ? "{" : ", ") + Quoted(name) + ": " + json;
    return *this;
  }
  TObject& Text(const char* name, std::string_view text) { return Field(name, Quoted(text)); }
  TObject& Int(const char* name, long long value) { return Field(name, std::to_string(value)); }
  std::string Json() const { return FText + "}"; }

 private:
  std::string FText;
};

// "[\n  a,\n  b\n]" with the given indentation of the elements.
std::string Array(const std::vector<std::string>& elements, const std::string& indent) {
  std::string out = "[";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    out += (i == 0 ? "\n" : ",\n") + indent + elements[i];
  }
  return out + (elements.empty() ? "]" : "\n" + indent.substr(2) + "]");
}

std::string Line(int line, const std::string& name, TLineType type, const char* unit, int decimals,
                 const std::string& description) {
  return TObject()
      .Int("line", line)
      .Text("name", name)
      .Text("type", LineTypeName(type))
      .Text("unit", unit)
      .Int("decimals", decimals)
      .Text("description", description)
      .Json();
}

std::vector<std::string> CircuitLines(std::span<const TCircuitLine> table) {
  std::vector<std::string> lines(table.size() + 1);
  for (const TCircuitLine& row : table) {
    lines.at(row.Line - 1) =
        row.IsFlag()
            ? Line(row.Line, row.Name, TLineType::Flag, "", 0, row.Description)
            : Line(row.Line, row.Name, TLineType::Real, row.Unit, row.Decimals, row.Description);
  }
  const int last = static_cast<int>(table.size()) + 1;
  lines.back() = Line(last, kCalcTimeMsLine.Name, kCalcTimeMsLine.Type, kCalcTimeMsLine.Unit, 0,
                      kCalcTimeMsLine.Description);
  return lines;
}

std::vector<std::string> ControlBlockLines() {
  std::vector<std::string> lines;
  for (const TControlLine& row : ControlLines()) {
    for (std::size_t k = 0; k < row.Count; ++k) {
      const int line = static_cast<int>(lines.size()) + 1;
      lines.push_back(Line(line, row.ElementName(k), row.Type, row.Unit, row.Decimals,
                           row.ElementDescription(k)));
    }
  }
  return lines;
}

std::vector<std::string> ItemLines(std::span<const TItemLine> rows) {
  std::vector<std::string> lines;
  for (const TItemLine& row : rows) {
    const int line = static_cast<int>(lines.size()) + 1;
    lines.push_back(Line(line, row.Name, row.Type, row.Unit, 0, row.Description));
  }
  return lines;
}

std::vector<std::string> LinesOf(const std::string& item) {
  if (item == "ItemBlockPO") return CircuitLines(TPoIntf::kLines);
  if (item == "ItemBlockSO") return CircuitLines(TSoIntf::kLines);
  if (item == "ItemBlockTO") return CircuitLines(TToIntf::kLines);
  if (item == "ItemBlockControl") return ControlBlockLines();
  if (item == "ItemBlockOthers") return ItemLines(OthersLines());
  return ItemLines(SingleItemLines(item));
}

std::string Items() {
  std::vector<std::string> items;
  for (const TPublishedItem& item : kPublishedItemTable) {
    items.push_back(TObject()
                        .Text("item", item.Name)
                        .Text("description", item.Description)
                        .Field("lines", Array(LinesOf(item.Name), "      "))
                        .Json());
  }
  return Array(items, "    ");
}

std::string Commands() {
  std::vector<std::string> commands;
  for (const TCommandInfo& command : AllCommands()) {
    commands.push_back(TObject()
                           .Int("code", command.Code)
                           .Text("name", command.Name)
                           .Text("description", command.Description)
                           .Json());
  }
  return Array(commands, "    ");
}

// A message's class, from the limitation causes' groups, the protections and the automatics.
std::string MessageClass(std::int32_t id) {
  static const TLimitSystem causes;
  static const TOchranyTG protections;
  static const std::vector<int> automatics = AutomaticMessages();
  for (const TPrvoPricina& cause : causes.Causes) {
    if (cause.Id > lcHeader && kMsgLimitationHeader + cause.Id == id) {
      return std::string("limitation-") + kLimitGroupLetters[cause.Group];
    }
  }
  for (const TPricina& protection : protections.Protections) {
    if (protection.Id > prNone && kMsgProtectionBase + protection.Id == id) return "protection";
  }
  if (std::find(automatics.begin(), automatics.end(), id) != automatics.end()) return "automatic";
  return "information";
}

std::string Messages() {
  std::vector<std::string> messages;
  for (const TMessage& message : AllMessages()) {
    if (message.Id >= kLanguageStride) continue;
    messages.push_back(TObject()
                           .Int("id", message.Id)
                           .Text("class", MessageClass(message.Id))
                           .Text("cs", message.Text)
                           .Text("en", FindMessage(message.Id + kLanguageStride))
                           .Text("de", FindMessage(message.Id + 2 * kLanguageStride))
                           .Json());
  }
  return Array(messages, "    ");
}

// How a circuit-block quantity is published: the divisor from the plant's unit, and the unit.
struct TPublishedUnit {
  Extended Scale;
  const char* Unit;
};

TPublishedUnit UnitOf(const std::string& name) {
  for (const std::span<const TCircuitLine> table :
       {TPoIntf::kLines, TSoIntf::kLines, TToIntf::kLines}) {
    const std::size_t row = LineIndex(table, name);
    if (row < table.size()) return {table[row].Scale, table[row].Unit};
  }
  throw std::logic_error("no published line " + name);
}

// A band of a quantity, in the plant's unit; no set-point where the control has none.
struct TBandRow {
  const char* Name;
  std::optional<Extended> SetPoint;
  Extended Low;
  Extended High;
  const char* Source;
};

std::vector<TBandRow> BandRows() {
  const Extended dump = kSteamPressureNominal + kSteamDumpCondOffset;
  const Extended dumpAtm = kSteamPressureNominal + kSteamDumpAtmOffset;
  return {
      {"PressurePO", std::nullopt, kHeaterOn[1], kSprayOn[1],
       "pressuriser heaters (step up below low) and sprays (step up above high)"},
      {"LevelKO", kBandMakeupPO.Start, kBandMakeupPO.Low, kBandMakeupPO.High,
       "primary make-up valve"},
      {"LevelKO", kBandDischargePO.Start, kBandDischargePO.Low, kBandDischargePO.High,
       "primary discharge valve"},
      {"LevelPG", kBandFeedwater.Start, kBandFeedwater.Low, kBandFeedwater.High, "feedwater valve"},
      {"LevelNN", kBandCondensateToNN.Start, kBandCondensateToNN.Low, kBandCondensateToNN.High,
       "condensate valve to the feedwater tank"},
      {"LevelKond", kBandMakeupKond.Start, kBandMakeupKond.Low, kBandMakeupKond.High,
       "secondary make-up valve"},
      {"LevelKond", kBandDischargeKond.Start, kBandDischargeKond.Low, kBandDischargeKond.High,
       "secondary discharge valve"},
      {"PressureHPK", kSteamPressureNominal, kSteamPressureNominal - kTurbineValveBandBelow,
       kSteamPressureNominal + kTurbineValveBandAbove, "turbine valve (turbine mode Pressure)"},
      {"PressureHPK", dump, dump - kSteamDumpHalfBand, dump + kSteamDumpHalfBand,
       "steam dump to the condenser"},
      {"PressureHPK", dumpAtm, dumpAtm - kSteamDumpHalfBand, dumpAtm + kSteamDumpHalfBand,
       "steam dump to the atmosphere"},
  };
}

std::string Bands() {
  std::vector<std::string> bands;
  for (const TBandRow& band : BandRows()) {
    const TPublishedUnit unit = UnitOf(band.Name);
    bands.push_back(
        TObject()
            .Text("name", band.Name)
            .Field("setpoint", band.SetPoint ? Number(*band.SetPoint / unit.Scale) : "null")
            .Field("low", Number(band.Low / unit.Scale))
            .Field("high", Number(band.High / unit.Scale))
            .Text("unit", unit.Unit)
            .Text("source", band.Source)
            .Json());
  }
  return Array(bands, "    ");
}

std::string Limits() {
  std::vector<TWatchedLimit> limits = LimitationThresholds();
  for (const TWatchedLimit& limit : ProtectionThresholds())
    limits.push_back(limit);
  std::vector<std::string> rows;
  for (const TWatchedLimit& limit : limits) {
    const TThreshold& threshold = limit.Threshold;
    const TPublishedUnit unit = UnitOf(threshold.Quantity);
    TObject row;
    row.Text("kind", limit.Kind).Int("number", limit.Number);
    if (*limit.Group) row.Text("group", limit.Group);
    rows.push_back(row.Text("name", threshold.Quantity)
                       .Field("threshold", Number(threshold.Limit / unit.Scale))
                       .Text("direction", threshold.Direction())
                       .Text("unit", unit.Unit)
                       .Field("delay", Number(limit.Delay))
                       .Int("message", limit.Message)
                       .Json());
  }
  return Array(rows, "    ");
}

}  // namespace

void WriteSchema(std::ostream& out) {
  out << "{\n  \"format\": " << kFormat << ",\n  \"items\": " << Items()
      << ",\n  \"commands\": " << Commands() << ",\n  \"messages\": " << Messages()
      << ",\n  \"bands\": " << Bands() << ",\n  \"limits\": " << Limits() << "\n}\n";
}

}  // namespace vormel

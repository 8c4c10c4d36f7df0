#include "engine/PublishedBlocks.h"

#include <array>

#include "plant/Valves.h"

namespace vormel {
namespace {

constexpr const char* kRodGroups[5] = {"group 1", "group 2", "group 3", "group 4", "group 5"};
constexpr const char* kPumpGroups[4] = {"main coolant pumps", "feedwater pumps", "condensate pumps",
                                        "cooling water pumps"};
constexpr const char* kStepControls[2] = {"pressuriser sprays", "pressuriser heaters"};
constexpr const char* kSteamRegulators[2] = {"steam dump to the condenser",
                                             "turbine valve (pressure)"};

TLineValue Real(double value) {
  TLineValue v;
  v.Real = value;
  return v;
}
TLineValue Integer(std::int64_t value) {
  TLineValue v;
  v.Integer = value;
  return v;
}
TLineValue Text(const std::string& value) {
  TLineValue v;
  v.Text = value;
  return v;
}

using TC = TControlIntf;
using TT = TLineType;

const TControlLine kControlLines[] = {
    {"StepTime", TT::DateTime, false, 1, 0, "", 0, 0, "Time of day of the last calculation step",
     nullptr, [](const TC& c, std::size_t) { return Real(c.StepTime); }},
    {"StateText", TT::Text, true, 1, 0, "", 0, 0, "Run state (Created, Stopped, Paused, Running)",
     nullptr, [](const TC& c, std::size_t) { return Text(c.StateText); }},
    {"ReactorModeText", TT::Text, true, 1, 0, "", 0, 0,
     "Reactor mode (Manual, Power, Pressure, Temperature)", nullptr,
     [](const TC& c, std::size_t) { return Text(c.ReactorModeText); }},
    {"TurbineModeText", TT::Text, true, 1, 0, "", 0, 0, "Turbine mode (Manual, Power, Pressure)",
     nullptr, [](const TC& c, std::size_t) { return Text(c.TurbineModeText); }},
    {"CurrentRodGroup", TT::Integer, true, 1, 0, "", 0, 0, "Current rod group", nullptr,
     [](const TC& c, std::size_t) { return Integer(c.CurrentRodGroup); }},
    {"RodGroupCount", TT::Integer, false, 1, 0, "", 0, 0, "Number of rod groups", nullptr,
     [](const TC& c, std::size_t) { return Integer(c.RodGroupCount); }},
    {"CurrentRodGroupPosition", TT::Integer, false, 1, 0, "", 0, 0,
     "Position of the current rod group (0 in, 350 out)", nullptr,
     [](const TC& c, std::size_t) { return Integer(c.GetRodGroupPosition(c.CurrentRodGroup)); }},
    {"RodGroupPosition", TT::Integer, true, 5, 1, "", 0, 0, "Rod position (0 in, 350 out)",
     kRodGroups,
     [](const TC& c, std::size_t k) {
       return Integer(c.GetRodGroupPosition(static_cast<std::uint8_t>(k + 1)));
     }},
    {"PumpsRunning", TT::Integer, true, 4, 0, "", 0, 0, "Pumps running", kPumpGroups,
     [](const TC& c, std::size_t k) { return Integer(c.PumpsRunning[k]); }},
    {"RegulatorPosition", TT::Real, true, kValveCount, 0, "%", 3, 0, "Valve position", kValveNames,
     [](const TC& c, std::size_t k) { return Real(c.RegulatorPosition[k]); }},
    {"RegulatorModeText", TT::Text, true, kValveCount, 0, "", 0, 0,
     "Valve mode (A automatic, R manual)", kValveNames,
     [](const TC& c, std::size_t k) { return Text(c.RegulatorModeText[k]); }},
    {"StepControlStep", TT::Integer, true, 2, 0, "", 0, 0, "Step", kStepControls,
     [](const TC& c, std::size_t k) { return Integer(c.StepControlStep[k]); }},
    {"StepControlModeText", TT::Text, true, 2, 0, "", 0, 0, "Mode (A automatic, R manual)",
     kStepControls, [](const TC& c, std::size_t k) { return Text(c.StepControlModeText[k]); }},
    {"SteamRegulatorPosition", TT::Real, true, 2, 0, "%", 3, 0, "Valve position", kSteamRegulators,
     [](const TC& c, std::size_t k) { return Real(c.SteamRegulatorPosition[k]); }},
    {"SteamRegulatorModeText", TT::Text, true, 1, 0, "", 0, 0,
     "Steam dump to the condenser: mode (A automatic, R manual)", nullptr,
     [](const TC& c, std::size_t) { return Text(c.SteamRegulatorModeText); }},
};

constexpr TItemLine kOthersLines[] = {
    {"SoundsOn", TLineType::Flag, "", "Spoken announcements on"},
    {"SimulationSpeed", TLineType::Integer, "", "Speed step (1 about real time, up to 10)"},
    {"Version", TLineType::Text, "", "Program version"},
};

constexpr TItemLine kSingleItems[] = {
    {"CalculateTime", TLineType::DateTime, "", "Simulated time, hh:mm:ss"},
    {"RealTime", TLineType::DateTime, "", "Wall-clock time since the run started, hh:mm:ss"},
    {"SrvMsg", TLineType::Message, "",
     "Queue time yyyymmdd hh:nn:ss.zzz, message number and sound number (6 digits each, "
     "999999 for none), then the text"},
    kCalcTimeMsLine,
};

}  // namespace

const char* LineTypeName(TLineType type) {
  static constexpr const char* kNames[] = {"real", "integer",  "flag",
                                           "text", "datetime", "message"};
  return kNames[static_cast<std::size_t>(type)];
}

std::span<const TControlLine> ControlLines() {
  return kControlLines;
}
std::span<const TItemLine> OthersLines() {
  return kOthersLines;
}

std::span<const TItemLine> SingleItemLines(const std::string& item) {
  for (const TItemLine& line : kSingleItems) {
    if (item == line.Name) return {&line, 1};
  }
  return {};
}

std::string TControlLine::ElementName(std::size_t element) const {
  return Count == 1 ? Name : Name + std::to_string(FirstNumber + element);
}

std::string TControlLine::ElementDescription(std::size_t element) const {
  return Elements ? std::string(Description) + ": " + Elements[element] : Description;
}

}  // namespace vormel

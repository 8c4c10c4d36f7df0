#include "engine/PublishedBlocks.h"

#include <array>

#include "control/Valves.h"

namespace vormel {
namespace {

using P = TPlantVariables;

constexpr Extended kMega = 1e6L;  // W to MW, Pa to MPa
constexpr Extended kKilo = 1000;  // W to kW, Pa to kPa

// Line, name, plant quantity, block field, copy factor, text scale, unit, digits, decimals.
constexpr TCircuitLine<TPoIntf> kPoLines[] = {
    {2, "CoreThermalPower", &P::CoreThermalPower, &TPoIntf::CoreThermalPower, 1, kMega, "MW", 4, 0,
     "Core thermal power (heat taken up by the coolant)"},
    {5, "ColdLegTemp", &P::ColdLegTemp, &TPoIntf::ColdLegTemp, 1, 1, "degC", 6, 1,
     "Cold leg temperature"},
    {6, "HotLegTemp", &P::HotLegTemp, &TPoIntf::HotLegTemp, 1, 1, "degC", 6, 1,
     "Hot leg temperature"},
    {3, "Reaktivita", &P::TotalReactivity, &TPoIntf::Reaktivita, 100, 1, "%", 10, 7,
     "Total reactivity"},
    {10, "LevelKO", &P::LevelKO, &TPoIntf::LevelKO, 1, 1, "m", 6, 2, "Pressuriser level"},
    {11, "HeaterPowerKO", &P::HeaterPowerKO, &TPoIntf::HeaterPowerKO, 1, kKilo, "kW", 4, 0,
     "Pressuriser heater power"},
    {8, "NetHeatKO", &P::NetHeatKO, &TPoIntf::NetHeatKO, 1, kMega, "MW", 6, 2,
     "Net heat into the pressuriser"},
    {9, "PressurePO", &P::PressurePO, &TPoIntf::PressurePO, 1, kMega, "MPa", 6, 2,
     "Primary pressure"},
    {7, "TempKO", &P::TempKO, &TPoIntf::TempKO, 1, 1, "degC", 6, 1, "Pressuriser temperature"},
    {14, "PrutokPO", &P::FlowPO, &TPoIntf::PrutokPO, 1, 1, "kg/s", 6, 0, "Primary coolant flow"},
    {15, "LetdownFlow", &P::LetdownFlow, &TPoIntf::LetdownFlow, 1, 1, "kg/s", 4, 0,
     "Letdown (primary discharge) flow"},
    {16, "MakeupFlow", &P::MakeupFlow, &TPoIntf::MakeupFlow, 1, 1, "kg/s", 4, 0,
     "Primary make-up flow"},
    {17, "SprayFlowKO", &P::SprayFlowKO, &TPoIntf::SprayFlowKO, 5, 1, "", 3, 0,
     "Pressuriser spray flow in kg/s times 5"},
    {1, "ReactorPower", &P::ReactorPower, &TPoIntf::ReactorPower, 1, kMega, "MW", 4, 0,
     "Reactor power (neutron power)"},
    {4, "ReactorPeriod", &P::ReactorPeriod, &TPoIntf::ReactorPeriod, 1, 1, "s", 6, 2,
     "Reactor period (99999 at constant power)"},
    {12, "BoricAcidConc", &P::BoricAcidConc, &TPoIntf::BoricAcidConc, 1, 1, "g/kg", 5, 1,
     "Boric acid concentration of the coolant"},
    {13, "BoricAcidConcMakeup", &P::BoricAcidConcMakeup, &TPoIntf::BoricAcidConcMakeup, 1, 1,
     "g/kg", 5, 1, "Boric acid concentration of the make-up"},
    {18, "ReliefFlowKO2", &P::ReliefFlowKO2, &TPoIntf::ReliefFlowKO2, 1, 1, "kg/s", 3, 0,
     "Pressuriser relief flow"},
    {19, "LeakFlowPO", &P::LeakFlowPO, &TPoIntf::LeakFlowPO, 1, 1, "kg/s", 3, 0,
     "Primary leak flow"},
};

constexpr TCircuitLine<TSoIntf> Flow(std::uint8_t line, const char* name,
                                     Extended TPlantVariables::*source, double TSoIntf::*field,
                                     const char* description) {
  return {line, name, source, field, 1, 1, "kg/s", 4, 0, description};
}

constexpr TCircuitLine<TSoIntf> Temp(std::uint8_t line, const char* name,
                                     Extended TPlantVariables::*source, double TSoIntf::*field,
                                     const char* description) {
  return {line, name, source, field, 1, 1, "degC", 6, 1, description};
}

constexpr TCircuitLine<TSoIntf> kSoLines[] = {
    {1, "LevelNN", &P::LevelNN, &TSoIntf::LevelNN, 1, 1, "m", 4, 2, "Feedwater tank level"},
    {2, "LevelPG", &P::LevelPG, &TSoIntf::LevelPG, 1, 1, "m", 4, 2, "Steam generator level"},
    {3, "LevelKond", &P::LevelKond, &TSoIntf::LevelKond, 1, 1, "m", 4, 2, "Condenser level"},
    {4, "PressureHPK", &P::PressureHPK, &TSoIntf::PressureHPK, 1, kMega, "MPa", 6, 2,
     "Main steam header pressure"},
    {5, "PressureKond", &P::PressureKond, &TSoIntf::PressureKond, 1, kKilo, "kPa", 6, 2,
     "Condenser pressure"},
    Flow(13, "FlowPGIn", &P::FlowPGIn, &TSoIntf::FlowPGIn, "Feedwater into the steam generators"),
    Flow(14, "FlowSteamPG", &P::FlowSteamPG, &TSoIntf::FlowSteamPG,
         "Steam from the steam generators"),
    Flow(15, "FlowTurbine", &P::FlowTurbine, &TSoIntf::FlowTurbine,
         "Steam through the turbine valve"),
    Flow(16, "FlowLPTurbine", &P::FlowLPTurbine, &TSoIntf::FlowLPTurbine,
         "Steam through the low-pressure turbine"),
    Flow(17, "FlowPSA", &P::FlowPSA, &TSoIntf::FlowPSA, "Steam dump to the atmosphere"),
    Flow(18, "FlowPGRelief", &P::FlowPGRelief, &TSoIntf::FlowPGRelief,
         "Steam generator relief flow"),
    Flow(19, "FlowVTOSteam", &P::FlowVTOSteam, &TSoIntf::FlowVTOSteam,
         "Heating steam of the high-pressure heater"),
    Flow(20, "FlowNTOSteam", &P::FlowNTOSteam, &TSoIntf::FlowNTOSteam,
         "Heating steam of the low-pressure heater"),
    Flow(21, "FlowPSK", &P::FlowPSK, &TSoIntf::FlowPSK, "Steam dump to the condenser"),
    Flow(22, "FlowKond", &P::FlowKond, &TSoIntf::FlowKond, "Condensate flow"),
    Flow(23, "FlowKondMakeup", &P::FlowKondMakeup, &TSoIntf::FlowKondMakeup,
         "Condenser make-up flow"),
    Flow(24, "FlowKondDrain", &P::FlowKondDrain, &TSoIntf::FlowKondDrain,
         "Condensate discharge flow"),
    Flow(25, "FlowKondToNTO", &P::FlowKondToNTO, &TSoIntf::FlowKondToNTO,
         "Condensate through the low-pressure heater"),
    Flow(26, "FlowToNN", &P::FlowToNN, &TSoIntf::FlowToNN, "Flow into the feedwater tank"),
    Flow(27, "FlowNv", &P::FlowNv, &TSoIntf::FlowNv, "Feedwater flow"),
    Flow(28, "FlowNNSteam", &P::FlowNNSteam, &TSoIntf::FlowNNSteam,
         "Heating steam of the feedwater tank"),
    Flow(29, "FlowSpare", &P::FlowSpare, &TSoIntf::FlowSpare, "Spare steam flow (always 0)"),
    {30, "FlowCoolingWater", &P::FlowCoolingWater, &TSoIntf::FlowCoolingWater, 1, 1, "kg/s", 6, 0,
     "Cooling water flow"},
    Temp(6, "TempPG", &P::TempPG, &TSoIntf::TempPG, "Steam generator temperature"),
    Temp(7, "TempVTO", &P::TempVTO, &TSoIntf::TempVTO, "High-pressure heater outlet temperature"),
    Temp(8, "TempExhaust", &P::TempExhaust, &TSoIntf::TempExhaust, "Turbine exhaust temperature"),
    Temp(9, "TempKond", &P::TempKond, &TSoIntf::TempKond, "Condenser temperature"),
    Temp(10, "TempKondPrev", &P::TempKondPrev, &TSoIntf::TempKondPrev,
         "Condenser temperature (copy)"),
    Temp(11, "TempNTO", &P::TempNTO, &TSoIntf::TempNTO, "Low-pressure heater outlet temperature"),
    Temp(12, "TempNN", &P::TempNN, &TSoIntf::TempNN, "Feedwater tank temperature"),
    {31, "PowerTG", &P::PowerTG, &TSoIntf::PowerTG, 1, kMega, "MW", 4, 0, "Turbogenerator power"},
    {32, "HouseLoad", &P::HouseLoad, &TSoIntf::HouseLoad, 1, kMega, "MW", 4, 0, "House load"},
    {33, "PowerElNet", &P::PowerElNet, &TSoIntf::PowerElNet, 1, kMega, "MW", 4, 0,
     "Net electric power"},
    {.Line = 34,
     .Name = "StopValvesOpen",
     .Description = "Turbine stop valves open",
     .FlagSource = &P::StopValvesOpen,
     .FlagField = &TSoIntf::StopValvesOpen},
    {35, "SpeedTG", &P::SpeedTG, &TSoIntf::SpeedTG, 1, 1, "rpm", 4, 0, "Turbogenerator speed"},
    {.Line = 36,
     .Name = "BreakerClosed",
     .Description = "Generator breaker closed",
     .FlagSource = &P::BreakerClosed,
     .FlagField = &TSoIntf::BreakerClosed},
};

constexpr TCircuitLine<TToIntf> kToLines[] = {
    {1, "TempCWMean", &P::TempCWMean, &TToIntf::TempCWMean, 1, 1, "degC", 6, 1,
     "Mean cooling water temperature"},
    {2, "TempCWIn", &P::TempCWIn, &TToIntf::TempCWIn, 1, 1, "degC", 6, 1,
     "Cooling water inlet temperature"},
    {3, "TempCWOut", &P::TempCWOut, &TToIntf::TempCWOut, 1, 1, "degC", 6, 1,
     "Cooling water outlet temperature"},
    {4, "AmbientTemp", &P::AmbientTemp, &TToIntf::AmbientTemp, 1, 1, "degC", 6, 1,
     "Outdoor temperature"},
};

constexpr const char* kValveNames[kValveCount] = {
    "primary make-up valve",
    "primary discharge valve",
    "feedwater valve",
    "condensate valve to the feedwater tank",
    "secondary make-up valve",
    "secondary discharge valve",
    "clean condensate valve",
    "boric acid valve",
    "reactor power positioner (not used)",
    "spare slot 9 (not used)",
    "spare slot 10 (not used)",
    "turbine power positioner",
    "low-pressure heater steam valve",
    "high-pressure heater steam valve",
    "feedwater tank steam valve",
    "steam dump to the atmosphere",
};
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

std::span<const TCircuitLine<TPoIntf>> PoLines() {
  return kPoLines;
}
std::span<const TCircuitLine<TSoIntf>> SoLines() {
  return kSoLines;
}
std::span<const TCircuitLine<TToIntf>> ToLines() {
  return kToLines;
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

// The three circuit blocks, line by line: for every line its place in the block text, its name
// (the CSV column of vormel-sim and the name front ends use), the plant quantity it is copied
// from, how its text is written and what it means; and the blocks themselves, which hold one
// 64-bit value per line of their table. A row added to a table is copied out and written in
// the block text, the CSV and the schema with no other code to change. Abbreviations:
// docs/glossary.md.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "core/LumSyncObj.h"
#include "core/Types.h"
#include "plant/PlantState.h"

namespace vormel {

// One line of a circuit block: the plant quantity (or flag) it is copied from, times Factor;
// its text is the block's value divided by Scale, rounded by Fixed(Digits, Decimals), in Unit.
struct TCircuitLine {
  std::uint8_t Line;  // 1-based line in the block text
  const char* Name;   // the CSV column's name
  TPlantQuantity Source{};
  Extended Factor = 1;
  Extended Scale = 1;
  const char* Unit = "";
  int Digits = 0;
  int Decimals = 0;
  const char* Description = "";
  bool TPlantVariables::*FlagSource = nullptr;  // a flag line: Source stays null

  bool IsFlag() const { return FlagSource != nullptr; }

  // The line's value in the block: the quantity times Factor cut from 80 to 64 bits, or a
  // flag as 1 or 0.
  double BlockValue(const TPlantVariables& p) const {
    if (IsFlag()) return p.*FlagSource ? 1 : 0;
    return static_cast<double>(Source.Of(p) * Factor);
  }
};

// The index of the line named name in lines; lines.size() when there is none.
std::size_t LineIndex(std::span<const TCircuitLine> lines, std::string_view name);

// A circuit block: the value of every line of its table Lines, in the table's order. The
// simulator thread copies the plant into it at every hand-over; the window thread reads it
// only while the simulator waits in the hand-over, so it is not locked in use.
template <const auto& Lines>
struct TCircuitBlock : TLumSyncObj {
  static constexpr std::span<const TCircuitLine> kLines = Lines;

  std::array<double, std::size(Lines)> Values{};

  bool Flag(std::size_t row) const { return Values[row] != 0; }
};

// Copies the plant into a circuit block, line by line.
template <const auto& Lines>
void CopyOutLines(const TPlantVariables& p, TCircuitBlock<Lines>& block) {
  for (std::size_t row = 0; row < block.Values.size(); ++row)
    block.Values[row] = Lines[row].BlockValue(p);
}

// The tables' rows, in CSV column order; the last line of every block text is the simulated
// time in ms, after these.
namespace circuit_lines {

using P = TPlantVariables;

inline constexpr Extended kMega = 1e6L;  // W to MW, Pa to MPa
inline constexpr Extended kKilo = 1000;  // W to kW, Pa to kPa

constexpr TCircuitLine Flow(std::uint8_t line, const char* name, TPlantQuantity source,
                            const char* description) {
  return {line, name, source, 1, 1, "kg/s", 4, 0, description};
}

constexpr TCircuitLine Temp(std::uint8_t line, const char* name, TPlantQuantity source,
                            const char* description) {
  return {line, name, source, 1, 1, "degC", 6, 1, description};
}

// Line, name, plant quantity, copy factor, text scale, unit, digits, decimals, description.
inline constexpr TCircuitLine kPo[] = {
    {2, "CoreThermalPower", &P::CoreThermalPower, 1, kMega, "MW", 4, 0,
     "Core thermal power (heat taken up by the coolant)"},
    {5, "ColdLegTemp", &P::ColdLegTemp, 1, 1, "degC", 6, 1, "Cold leg temperature"},
    {6, "HotLegTemp", &P::HotLegTemp, 1, 1, "degC", 6, 1, "Hot leg temperature"},
    {3, "Reaktivita", &P::TotalReactivity, 100, 1, "%", 10, 7, "Total reactivity"},
    {10, "LevelKO", &P::LevelKO, 1, 1, "m", 6, 2, "Pressuriser level"},
    {11, "HeaterPowerKO", &P::HeaterPowerKO, 1, kKilo, "kW", 4, 0, "Pressuriser heater power"},
    {8, "NetHeatKO", &P::NetHeatKO, 1, kMega, "MW", 6, 2, "Net heat into the pressuriser"},
    {9, "PressurePO", &P::PressurePO, 1, kMega, "MPa", 6, 2, "Primary pressure"},
    {7, "TempKO", &P::TempKO, 1, 1, "degC", 6, 1, "Pressuriser temperature"},
    {14, "PrutokPO", &P::FlowPO, 1, 1, "kg/s", 6, 0, "Primary coolant flow"},
    {15, "LetdownFlow", &P::LetdownFlow, 1, 1, "kg/s", 4, 0, "Letdown (primary discharge) flow"},
    {16, "MakeupFlow", &P::MakeupFlow, 1, 1, "kg/s", 4, 0, "Primary make-up flow"},
    {17, "SprayFlowKO", &P::SprayFlowKO, 5, 1, "", 3, 0, "Pressuriser spray flow in kg/s times 5"},
    {1, "ReactorPower", &P::ReactorPower, 1, kMega, "MW", 4, 0, "Reactor power (neutron power)"},
    {4, "ReactorPeriod", &P::ReactorPeriod, 1, 1, "s", 6, 2,
     "Reactor period (99999 at constant power)"},
    {12, "BoricAcidConc", &P::BoricAcidConc, 1, 1, "g/kg", 5, 1,
     "Boric acid concentration of the coolant"},
    {13, "BoricAcidConcMakeup", &P::BoricAcidConcMakeup, 1, 1, "g/kg", 5, 1,
     "Boric acid concentration of the make-up"},
    {18, "ReliefFlowKO2", &P::ReliefFlowKO2, 1, 1, "kg/s", 3, 0, "Pressuriser relief flow"},
    {19, "LeakFlowPO", &P::LeakFlowPO, 1, 1, "kg/s", 3, 0, "Primary leak flow"},
};

inline constexpr TCircuitLine kSo[] = {
    {1, "LevelNN", &P::LevelNN, 1, 1, "m", 4, 2, "Feedwater tank level"},
    {2, "LevelPG", &P::LevelPG, 1, 1, "m", 4, 2, "Steam generator level"},
    {3, "LevelKond", &P::LevelKond, 1, 1, "m", 4, 2, "Condenser level"},
    {4, "PressureHPK", &P::PressureHPK, 1, kMega, "MPa", 6, 2, "Main steam header pressure"},
    {5, "PressureKond", &P::PressureKond, 1, kKilo, "kPa", 6, 2, "Condenser pressure"},
    Flow(13, "FlowPGIn", &P::FlowPGIn, "Feedwater into the steam generators"),
    Flow(14, "FlowSteamPG", &P::FlowSteamPG, "Steam from the steam generators"),
    Flow(15, "FlowTurbine", &P::FlowTurbine, "Steam through the turbine valve"),
    Flow(16, "FlowLPTurbine", &P::FlowLPTurbine, "Steam through the low-pressure turbine"),
    Flow(17, "FlowPSA", &P::FlowPSA, "Steam dump to the atmosphere"),
    Flow(18, "FlowPGRelief", &P::FlowPGRelief, "Steam generator relief flow"),
    Flow(19, "FlowVTOSteam", &P::FlowVTOSteam, "Heating steam of the high-pressure heater"),
    Flow(20, "FlowNTOSteam", &P::FlowNTOSteam, "Heating steam of the low-pressure heater"),
    Flow(21, "FlowPSK", &P::FlowPSK, "Steam dump to the condenser"),
    Flow(22, "FlowKond", &P::FlowKond, "Condensate flow"),
    Flow(23, "FlowKondMakeup", &P::FlowKondMakeup, "Condenser make-up flow"),
    Flow(24, "FlowKondDrain", &P::FlowKondDrain, "Condensate discharge flow"),
    Flow(25, "FlowKondToNTO", &P::FlowKondToNTO, "Condensate through the low-pressure heater"),
    Flow(26, "FlowToNN", &P::FlowToNN, "Flow into the feedwater tank"),
    Flow(27, "FlowNv", &P::FlowNv, "Feedwater flow"),
    Flow(28, "FlowNNSteam", &P::FlowNNSteam, "Heating steam of the feedwater tank"),
    Flow(29, "FlowSpare", &P::FlowSpare, "Spare steam flow (always 0)"),
    {30, "FlowCoolingWater", &P::FlowCoolingWater, 1, 1, "kg/s", 6, 0, "Cooling water flow"},
    Temp(6, "TempPG", &P::TempPG, "Steam generator temperature"),
    Temp(7, "TempVTO", &P::TempVTO, "High-pressure heater outlet temperature"),
    Temp(8, "TempExhaust", &P::TempExhaust, "Turbine exhaust temperature"),
    Temp(9, "TempKond", &P::TempKond, "Condenser temperature"),
    Temp(10, "TempKondPrev", &P::TempKondPrev, "Condenser temperature (copy)"),
    Temp(11, "TempNTO", &P::TempNTO, "Low-pressure heater outlet temperature"),
    Temp(12, "TempNN", &P::TempNN, "Feedwater tank temperature"),
    {31, "PowerTG", &P::PowerTG, 1, kMega, "MW", 4, 0, "Turbogenerator power"},
    {32, "HouseLoad", &P::HouseLoad, 1, kMega, "MW", 4, 0, "House load"},
    {33, "PowerElNet", &P::PowerElNet, 1, kMega, "MW", 4, 0, "Net electric power"},
    {.Line = 34,
     .Name = "StopValvesOpen",
     .Description = "Turbine stop valves open",
     .FlagSource = &P::StopValvesOpen},
    {35, "SpeedTG", &P::SpeedTG, 1, 1, "rpm", 4, 0, "Turbogenerator speed"},
    {.Line = 36,
     .Name = "BreakerClosed",
     .Description = "Generator breaker closed",
     .FlagSource = &P::BreakerClosed},
};

inline constexpr TCircuitLine kTo[] = {
    {1, "TempCWMean", &P::TempCWMean, 1, 1, "degC", 6, 1, "Mean cooling water temperature"},
    {2, "TempCWIn", &P::TempCWIn, 1, 1, "degC", 6, 1, "Cooling water inlet temperature"},
    {3, "TempCWOut", &P::TempCWOut, 1, 1, "degC", 6, 1, "Cooling water outlet temperature"},
    {4, "AmbientTemp", &P::AmbientTemp, 1, 1, "degC", 6, 1, "Outdoor temperature"},
};

}  // namespace circuit_lines

using TPoIntf = TCircuitBlock<circuit_lines::kPo>;  // primary circuit
using TSoIntf = TCircuitBlock<circuit_lines::kSo>;  // secondary circuit
using TToIntf = TCircuitBlock<circuit_lines::kTo>;  // turbine and cooling water

}  // namespace vormel

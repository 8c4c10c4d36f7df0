// The three circuit blocks, line by line: for every line its place in the block text, its name
// (the CSV column of vormel-sim and the name front ends use), the plant quantity it is copied
// from, how its text is written, what it is called and means in Czech, English and German, and
// its display scale; and the blocks themselves, which hold one 64-bit value per line of their
// table. A row added to a table is copied out and written in the block text, the CSV and the
// description with no other code to change. Abbreviations: docs/glossary.md.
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
#include "publication/Texts.h"

namespace vormel {

// One line of a circuit block: the plant quantity (or flag) it is copied from, times Factor;
// its text is the block's value divided by Scale, rounded by Fixed(Digits, Decimals), in Unit.
struct TCircuitLine {
  std::uint8_t Line;  // 1-based line in the block text
  const char* Name;   // the CSV column's name
  Extended TPlantVariables::*Source = nullptr;
  Extended Factor = 1;
  Extended Scale = 1;
  const char* Unit = "";
  int Digits = 0;
  int Decimals = 0;
  TLineTexts Texts;
  TRange Range = {};
  bool TPlantVariables::*FlagSource = nullptr;  // a flag line: Source stays null
  std::span<const TValueMeaning> Meanings = {};  // of a flag line's "true" and "false"

  bool IsFlag() const { return FlagSource != nullptr; }

  // The line's value in the block: the quantity times Factor cut from 80 to 64 bits, or a
  // flag as 1 or 0.
  double BlockValue(const TPlantVariables& p) const {
    if (IsFlag()) return p.*FlagSource ? 1 : 0;
    return static_cast<double>(p.*Source * Factor);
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

constexpr TCircuitLine Flow(std::uint8_t line, const char* name, Extended TPlantVariables::*source,
                            const TLineTexts& texts, TRange range) {
  return {line, name, source, 1, 1, "kg/s", 4, 0, texts, range};
}

constexpr TCircuitLine Temp(std::uint8_t line, const char* name, Extended TPlantVariables::*source,
                            const TLineTexts& texts, TRange range) {
  return {line, name, source, 1, 1, "degC", 6, 1, texts, range};
}

constexpr TCircuitLine Flag(std::uint8_t line, const char* name, bool TPlantVariables::*source,
                            const TLineTexts& texts, std::span<const TValueMeaning> meanings) {
  return {line, name, nullptr, 1, 1, "", 0, 0, texts, {}, source, meanings};
}

inline constexpr TValueMeaning kStopValvesStates[] = {
    {"true", {"otevřeno", "open", "offen"}},
    {"false", {"zavřeno", "closed", "zu"}},
};
inline constexpr TValueMeaning kBreakerStates[] = {
    {"true", {"zapnut", "closed (on)", "ein"}},
    {"false", {"vypnut", "open (off)", "aus"}},
};

// Line, name, plant quantity, copy factor, text scale, unit, digits, decimals; label,
// caption, symbol and description; display scale.
inline constexpr TCircuitLine kPo[] = {
    {2, "CoreThermalPower", &P::CoreThermalPower, 1, kMega, "MW", 4, 0,
     {{"Tepelný výkon AZ", "Core thermal power", "Thermische Kernleistung"},
      {"tepelný Q", "thermal Q", "thermisch Q"},
      "Q",
      {"Tepelný výkon aktivní zóny (teplo převzaté chladivem)",
       "Core thermal power (heat taken up by the coolant)",
       "Thermische Kernleistung (vom Kühlmittel aufgenommene Wärme)"}},
     {0, 3600}},
    {5, "ColdLegTemp", &P::ColdLegTemp, 1, 1, "degC", 6, 1,
     {{"Studená větev", "Cold leg", "Kalter Strang"},
      {"studená", "cold leg", "kalt"},
      "t",
      {"Teplota ve studené větvi", "Cold leg temperature", "Temperatur im kalten Strang"}},
     {260, 350}},
    {6, "HotLegTemp", &P::HotLegTemp, 1, 1, "degC", 6, 1,
     {{"Horká větev", "Hot leg", "Heißer Strang"},
      {"horká", "hot leg", "heiß"},
      "t",
      {"Teplota v horké větvi", "Hot leg temperature", "Temperatur im heißen Strang"}},
     {260, 350}},
    {3, "Reaktivita", &P::TotalReactivity, 100, 1, "%", 10, 7,
     {{"Reaktivita", "Reactivity", "Reaktivität"},
      {"reaktivita", "reactivity", "Reaktivität"},
      "ρ",
      {"Celková reaktivita", "Total reactivity", "Gesamtreaktivität"}},
     {-1, 1}},
    {10, "LevelKO", &P::LevelKO, 1, 1, "m", 6, 2,
     {{"Hladina KO", "Pressuriser level", "DH-Füllstand"},
      {"KO", "pressuriser", "DH"},
      "H",
      {"Hladina v kompenzátoru objemu", "Pressuriser level", "Füllstand im Druckhalter"}},
     {4, 12}},
    {11, "HeaterPowerKO", &P::HeaterPowerKO, 1, kKilo, "kW", 4, 0,
     {{"Výkon ohříváků", "Heater power", "Heizleistung"},
      {"ohříváky", "heaters", "Heizer"},
      "P",
      {"Výkon ohříváků kompenzátoru objemu", "Pressuriser heater power",
       "Heizleistung des Druckhalters"}},
     {0, 3000}},
    {8, "NetHeatKO", &P::NetHeatKO, 1, kMega, "MW", 6, 2,
     {{"Teplo do KO", "Net heat into pressuriser", "Wärme in den DH"},
      {"teplo KO", "pressuriser heat", "DH-Wärme"},
      "Q",
      {"Čisté teplo přivedené do kompenzátoru objemu", "Net heat into the pressuriser",
       "Netto-Wärmezufuhr in den Druckhalter"}},
     {-20, 20}},
    {9, "PressurePO", &P::PressurePO, 1, kMega, "MPa", 6, 2,
     {{"Tlak PO", "Primary pressure", "Primärdruck"},
      {"PO", "primary", "primär"},
      "p",
      {"Tlak v primárním okruhu", "Primary pressure", "Druck im Primärkreis"}},
     {12, 18}},
    {7, "TempKO", &P::TempKO, 1, 1, "degC", 6, 1,
     {{"Teplota v KO", "Pressuriser temp.", "DH-Temperatur"},
      {"KO", "pressuriser", "DH"},
      "t",
      {"Teplota v kompenzátoru objemu", "Pressuriser temperature", "Temperatur im Druckhalter"}},
     {300, 360}},
    {14, "PrutokPO", &P::FlowPO, 1, 1, "kg/s", 6, 0,
     {{"Průtok PO", "Primary flow", "Primärdurchsatz"},
      {"průtok PO", "primary flow", "Primärdurchsatz"},
      "G",
      {"Průtok chladiva primárním okruhem", "Primary coolant flow",
       "Kühlmitteldurchsatz des Primärkreises"}},
     {0, 20000}},
    {15, "LetdownFlow", &P::LetdownFlow, 1, 1, "kg/s", 4, 0,
     {{"Odpouštění", "Letdown flow", "Abfluss"},
      {"odp.", "letdown", "Ablass"},
      "G",
      {"Odpouštění z primárního okruhu", "Letdown (primary discharge) flow",
       "Abfluss aus dem Primärkreis"}},
     {0, 20}},
    {16, "MakeupFlow", &P::MakeupFlow, 1, 1, "kg/s", 4, 0,
     {{"Doplňování", "Make-up flow", "Einspeisung"},
      {"dopl.", "make-up", "Einsp."},
      "G",
      {"Doplňování primárního okruhu", "Primary make-up flow", "Einspeisung in den Primärkreis"}},
     {0, 20}},
    // Published in fifths of a kg/s: the unit says so.
    {17, "SprayFlowKO", &P::SprayFlowKO, 5, 1, "0.2 kg/s", 3, 0,
     {{"Vstřik do KO", "Spray flow", "Sprühmenge"},
      {"vstřik", "sprays", "Sprühung"},
      "G",
      {"Vstřik do kompenzátoru objemu, v pětinách kg/s",
       "Pressuriser spray flow in kg/s times 5", "Sprühmenge in den Druckhalter, in Fünfteln kg/s"}},
     {0, 200}},
    {1, "ReactorPower", &P::ReactorPower, 1, kMega, "MW", 4, 0,
     {{"Výkon reaktoru", "Reactor power", "Reaktorleistung"},
      {"reaktor N", "reactor N", "Reaktor N"},
      "N",
      {"Výkon reaktoru (neutronový)", "Reactor power (neutron power)",
       "Reaktorleistung (Neutronenleistung)"}},
     {0, 3600}},
    {4, "ReactorPeriod", &P::ReactorPeriod, 1, 1, "s", 6, 2,
     {{"Perioda reaktoru", "Reactor period", "Reaktorperiode"},
      {"perioda", "period", "Periode"},
      "T",
      {"Perioda reaktoru (99999 při stálém výkonu)", "Reactor period (99999 at constant power)",
       "Reaktorperiode (99999 bei konstanter Leistung)"}},
     {0, 200}},
    {12, "BoricAcidConc", &P::BoricAcidConc, 1, 1, "g/kg", 5, 1,
     {{"H3BO3 v chladivu", "Boric acid, coolant", "Borsäure, Kühlmittel"},
      {"H3BO3", "boric acid", "Borsäure"},
      "cB",
      {"Koncentrace kyseliny borité v chladivu", "Boric acid concentration of the coolant",
       "Borsäurekonzentration im Kühlmittel"}},
     {0, 15}},
    {13, "BoricAcidConcMakeup", &P::BoricAcidConcMakeup, 1, 1, "g/kg", 5, 1,
     {{"H3BO3 v doplňování", "Boric acid, make-up", "Borsäure, Einspeisung"},
      {"H3BO3 dopl.", "make-up boron", "Borsäure Einsp."},
      "cB",
      {"Koncentrace kyseliny borité v doplňování", "Boric acid concentration of the make-up",
       "Borsäurekonzentration der Einspeisung"}},
     {0, 15}},
    {18, "ReliefFlowKO2", &P::ReliefFlowKO2, 1, 1, "kg/s", 3, 0,
     {{"Odlehčení KO", "Pressuriser relief", "DH-Abblasen"},
      {"odlehčení", "relief", "Abblasen"},
      "G",
      {"Průtok pojistnými ventily kompenzátoru objemu", "Pressuriser relief flow",
       "Abblasemenge des Druckhalters"}},
     {0, 50}},
    {19, "LeakFlowPO", &P::LeakFlowPO, 1, 1, "kg/s", 3, 0,
     {{"Únik z PO", "Primary leak", "Primärleck"},
      {"únik", "leak", "Leck"},
      "G",
      {"Únik chladiva z primárního okruhu", "Primary leak flow", "Leckmenge des Primärkreises"}},
     {0, 250}},
};

inline constexpr TCircuitLine kSo[] = {
    {1, "LevelNN", &P::LevelNN, 1, 1, "m", 4, 2,
     {{"Hladina NN", "Feedwater tank level", "SWB-Füllstand"},
      {"NN", "feedwater tank", "SWB"},
      "H",
      {"Hladina v napájecí nádrži", "Feedwater tank level", "Füllstand im Speisewasserbehälter"}},
     {0, 3.5}},
    {2, "LevelPG", &P::LevelPG, 1, 1, "m", 4, 2,
     {{"Hladina PG", "Steam gen. level", "DE-Füllstand"},
      {"PG", "steam gen.", "DE"},
      "H",
      {"Hladina v parogenerátoru", "Steam generator level", "Füllstand im Dampferzeuger"}},
     {0, 4}},
    {3, "LevelKond", &P::LevelKond, 1, 1, "m", 4, 2,
     {{"Hladina v kond.", "Condenser level", "Kondensator-Füllstand"},
      {"kondenzátor", "condenser", "Kondensator"},
      "H",
      {"Hladina v kondenzátoru", "Condenser level", "Füllstand im Kondensator"}},
     {0, 2}},
    {4, "PressureHPK", &P::PressureHPK, 1, kMega, "MPa", 6, 2,
     {{"Tlak HPK", "Main steam pressure", "Frischdampfdruck"},
      {"pára HPK", "main steam", "Frischdampf"},
      "p",
      {"Tlak v hlavním parním kolektoru", "Main steam header pressure",
       "Druck im Frischdampfsammler"}},
     {3, 9}},
    {5, "PressureKond", &P::PressureKond, 1, kKilo, "kPa", 6, 2,
     {{"Tlak v kondenzát.", "Condenser press.", "Kondensatordruck"},
      {"kondenzátor", "condenser", "Kondensator"},
      "p",
      {"Tlak v kondenzátoru", "Condenser pressure", "Druck im Kondensator"}},
     {0, 20}},
    Flow(13, "FlowPGIn", &P::FlowPGIn,
         {{"Napájení PG", "Feed into steam gen.", "Speisung DE"},
          {"do PG", "into SG", "in DE"},
          "G",
          {"Napájecí voda do parogenerátorů", "Feedwater into the steam generators",
           "Speisewasser in die Dampferzeuger"}},
         {0, 2500}),
    Flow(14, "FlowSteamPG", &P::FlowSteamPG,
         {{"Pára z PG", "Steam from steam gen.", "Dampf aus DE"},
          {"pára PG", "SG steam", "DE-Dampf"},
          "G",
          {"Pára z parogenerátorů", "Steam from the steam generators",
           "Dampf aus den Dampferzeugern"}},
         {0, 2500}),
    Flow(15, "FlowTurbine", &P::FlowTurbine,
         {{"Pára do turbíny", "Turbine steam flow", "Turbinendampf"},
          {"turbína", "turbine", "Turbine"},
          "G",
          {"Pára regulačním ventilem turbíny", "Steam through the turbine valve",
           "Dampf durch das Turbinenregelventil"}},
         {0, 2500}),
    Flow(16, "FlowLPTurbine", &P::FlowLPTurbine,
         {{"Pára do NT dílu", "LP turbine steam", "ND-Turbinendampf"},
          {"NT díl", "LP turbine", "ND-Teil"},
          "G",
          {"Pára nízkotlakým dílem turbíny", "Steam through the low-pressure turbine",
           "Dampf durch die Niederdruckturbine"}},
         {0, 2500}),
    Flow(17, "FlowPSA", &P::FlowPSA,
         {{"Přepouštění PSA", "Dump to atmosphere", "Abblasen Atmosphäre"},
          {"PSA", "dump atm.", "Abblasen"},
          "G",
          {"Přepouštění páry do atmosféry", "Steam dump to the atmosphere",
           "Dampfabblasen in die Atmosphäre"}},
         {0, 1000}),
    Flow(18, "FlowPGRelief", &P::FlowPGRelief,
         {{"Odlehčení PG", "Steam gen. relief", "DE-Abblasen"},
          {"odlehčení PG", "SG relief", "DE-Abblasen"},
          "G",
          {"Průtok pojistnými ventily parogenerátoru", "Steam generator relief flow",
           "Abblasemenge der Dampferzeuger"}},
         {0, 400}),
    Flow(19, "FlowVTOSteam", &P::FlowVTOSteam,
         {{"Pára do VTO", "HP heater steam", "HD-Vorwärmerdampf"},
          {"VTO", "HP heater", "HD-VW"},
          "G",
          {"Topná pára vysokotlakého ohříváku", "Heating steam of the high-pressure heater",
           "Heizdampf des Hochdruckvorwärmers"}},
         {0, 500}),
    Flow(20, "FlowNTOSteam", &P::FlowNTOSteam,
         {{"Pára do NTO", "LP heater steam", "ND-Vorwärmerdampf"},
          {"NTO", "LP heater", "ND-VW"},
          "G",
          {"Topná pára nízkotlakého ohříváku", "Heating steam of the low-pressure heater",
           "Heizdampf des Niederdruckvorwärmers"}},
         {0, 500}),
    Flow(21, "FlowPSK", &P::FlowPSK,
         {{"Přepouštění PSK", "Dump to condenser", "Umleitung Kondensator"},
          {"PSK", "dump cond.", "Umleitung"},
          "G",
          {"Přepouštění páry do kondenzátoru", "Steam dump to the condenser",
           "Dampfumleitung in den Kondensator"}},
         {0, 1000}),
    Flow(22, "FlowKond", &P::FlowKond,
         {{"Kondenzát", "Condensate flow", "Kondensat"},
          {"kond.", "cond.", "Kond."},
          "G",
          {"Průtok kondenzátu", "Condensate flow", "Kondensatdurchsatz"}},
         {0, 2000}),
    Flow(23, "FlowKondMakeup", &P::FlowKondMakeup,
         {{"Doplňování kond.", "Condenser make-up", "Kondensator-Einspeisung"},
          {"dopl. kond.", "cond. make-up", "Einsp. Kond."},
          "G",
          {"Doplňování kondenzátoru", "Condenser make-up flow", "Einspeisung in den Kondensator"}},
         {0, 100}),
    Flow(24, "FlowKondDrain", &P::FlowKondDrain,
         {{"Odpouštění kond.", "Condensate discharge", "Kondensatablass"},
          {"odp. kond.", "cond. discharge", "Kond.-Ablass"},
          "G",
          {"Odpouštění kondenzátu", "Condensate discharge flow", "Kondensatablass"}},
         {0, 100}),
    Flow(25, "FlowKondToNTO", &P::FlowKondToNTO,
         {{"Kondenzát do NTO", "Condensate to LP heater", "Kondensat zum ND-VW"},
          {"do NTO", "to LP heater", "zum ND-VW"},
          "G",
          {"Kondenzát nízkotlakým ohřívákem", "Condensate through the low-pressure heater",
           "Kondensat durch den Niederdruckvorwärmer"}},
         {0, 2000}),
    Flow(26, "FlowToNN", &P::FlowToNN,
         {{"Přítok do NN", "Into feedwater tank", "Zulauf SWB"},
          {"do NN", "into tank", "in SWB"},
          "G",
          {"Přítok do napájecí nádrže", "Flow into the feedwater tank",
           "Zulauf in den Speisewasserbehälter"}},
         {0, 2500}),
    Flow(27, "FlowNv", &P::FlowNv,
         {{"Napájecí voda", "Feedwater flow", "Speisewasser"},
          {"napáj.", "feed", "Speise"},
          "G",
          {"Průtok napájecí vody", "Feedwater flow", "Speisewasserdurchsatz"}},
         {0, 2500}),
    Flow(28, "FlowNNSteam", &P::FlowNNSteam,
         {{"Pára do NN", "Feedwater tank steam", "SWB-Heizdampf"},
          {"pára NN", "tank steam", "SWB-Dampf"},
          "G",
          {"Topná pára napájecí nádrže", "Heating steam of the feedwater tank",
           "Heizdampf des Speisewasserbehälters"}},
         {0, 200}),
    Flow(29, "FlowSpare", &P::FlowSpare,
         {{"Rezerva", "Spare flow", "Reserve"},
          {"rezerva", "spare", "Reserve"},
          "G",
          {"Rezervní průtok páry (vždy 0)", "Spare steam flow (always 0)",
           "Reserve-Dampfdurchsatz (immer 0)"}},
         {0, 100}),
    {30, "FlowCoolingWater", &P::FlowCoolingWater, 1, 1, "kg/s", 6, 0,
     {{"Chladicí voda", "Cooling water flow", "Kühlwasser"},
      {"chladicí voda", "cooling water", "Kühlwasser"},
      "G",
      {"Průtok chladicí vody", "Cooling water flow", "Kühlwasserdurchsatz"}},
     {0, 40000}},
    Temp(6, "TempPG", &P::TempPG,
         {{"Teplota v PG", "Steam gen. temp.", "DE-Temperatur"},
          {"PG", "steam gen.", "DE"},
          "t",
          {"Teplota v parogenerátoru", "Steam generator temperature",
           "Temperatur im Dampferzeuger"}},
         {200, 300}),
    Temp(7, "TempVTO", &P::TempVTO,
         {{"Teplota za VTO", "HP heater outlet", "Nach HD-Vorwärmer"},
          {"za VTO", "HP heater", "nach HD-VW"},
          "t",
          {"Teplota za vysokotlakým ohřívákem", "High-pressure heater outlet temperature",
           "Temperatur nach dem Hochdruckvorwärmer"}},
         {100, 250}),
    Temp(8, "TempExhaust", &P::TempExhaust,
         {{"Teplota výstupu turb.", "Turbine exhaust temp.", "Abdampftemperatur"},
          {"výstup turb.", "exhaust", "Abdampf"},
          "t",
          {"Teplota páry na výstupu z turbíny", "Turbine exhaust temperature",
           "Abdampftemperatur der Turbine"}},
         {0, 100}),
    Temp(9, "TempKond", &P::TempKond,
         {{"Teplota v kond.", "Condenser temp.", "Kondensatortemperatur"},
          {"kondenzátor", "condenser", "Kondensator"},
          "t",
          {"Teplota v kondenzátoru", "Condenser temperature", "Temperatur im Kondensator"}},
         {0, 100}),
    Temp(10, "TempKondPrev", &P::TempKondPrev,
         {{"Teplota v kond. (kopie)", "Condenser temp. (copy)", "Kondensatortemp. (Kopie)"},
          {"kondenzátor", "condenser", "Kondensator"},
          "t",
          {"Teplota v kondenzátoru (kopie)", "Condenser temperature (copy)",
           "Temperatur im Kondensator (Kopie)"}},
         {0, 100}),
    Temp(11, "TempNTO", &P::TempNTO,
         {{"Teplota za NTO", "LP heater outlet", "Nach ND-Vorwärmer"},
          {"za NTO", "LP heater", "nach ND-VW"},
          "t",
          {"Teplota za nízkotlakým ohřívákem", "Low-pressure heater outlet temperature",
           "Temperatur nach dem Niederdruckvorwärmer"}},
         {0, 200}),
    Temp(12, "TempNN", &P::TempNN,
         {{"Teplota v NN", "Feedwater tank temp.", "SWB-Temperatur"},
          {"NN", "feedwater tank", "SWB"},
          "t",
          {"Teplota v napájecí nádrži", "Feedwater tank temperature",
           "Temperatur im Speisewasserbehälter"}},
         {100, 200}),
    {31, "PowerTG", &P::PowerTG, 1, kMega, "MW", 4, 0,
     {{"Výkon TG", "Turbogenerator power", "Turbosatzleistung"},
      {"TG", "turbogen.", "Turbosatz"},
      "P",
      {"Výkon turbogenerátoru", "Turbogenerator power", "Leistung des Turbosatzes"}},
     {0, 1200}},
    {32, "HouseLoad", &P::HouseLoad, 1, kMega, "MW", 4, 0,
     {{"Vlastní spotřeba", "House load", "Eigenbedarf"},
      {"vl. spotř.", "house", "Eigenb."},
      "P",
      {"Vlastní spotřeba bloku", "House load", "Eigenbedarf des Blocks"}},
     {0, 100}},
    {33, "PowerElNet", &P::PowerElNet, 1, kMega, "MW", 4, 0,
     {{"El. výkon netto", "Net electric power", "Elektr. Nettoleistung"},
      {"el. netto", "net el.", "el. netto"},
      "P",
      {"Elektrický výkon netto", "Net electric power", "Elektrische Nettoleistung"}},
     {0, 1200}},
    Flag(34, "StopValvesOpen", &P::StopValvesOpen,
         {{"Rychlozávěrné ventily", "Stop valves", "Schnellschlussventile"},
          {"RZV", "stop v.", "SSV"},
          "",
          {"Rychlozávěrné ventily turbíny otevřeny", "Turbine stop valves open",
           "Turbinenschnellschlussventile offen"}},
         kStopValvesStates),
    {35, "SpeedTG", &P::SpeedTG, 1, 1, "rpm", 4, 0,
     {{"Otáčky TG", "Turbine speed", "Turbinendrehzahl"},
      {"otáčky", "speed", "Drehzahl"},
      "n",
      {"Otáčky turbogenerátoru", "Turbogenerator speed", "Drehzahl des Turbosatzes"}},
     {0, 3600}},
    Flag(36, "BreakerClosed", &P::BreakerClosed,
         {{"Generátorový vypínač", "Generator breaker", "Generatorschalter"},
          {"vypínač", "breaker", "Schalter"},
          "",
          {"Generátorový vypínač zapnut", "Generator breaker closed",
           "Generatorschalter geschlossen"}},
         kBreakerStates),
};

inline constexpr TCircuitLine kTo[] = {
    {1, "TempCWMean", &P::TempCWMean, 1, 1, "degC", 6, 1,
     {{"Střední teplota", "Mean temperature", "Mittlere Temperatur"},
      {"střední", "mean", "mittel"},
      "t",
      {"Střední teplota chladicí vody", "Mean cooling water temperature",
       "Mittlere Kühlwassertemperatur"}},
     {0, 50}},
    {2, "TempCWIn", &P::TempCWIn, 1, 1, "degC", 6, 1,
     {{"Teplota na vstupu", "Inlet temperature", "Eintrittstemperatur"},
      {"vstup", "in", "ein"},
      "t",
      {"Teplota chladicí vody na vstupu", "Cooling water inlet temperature",
       "Kühlwassertemperatur am Eintritt"}},
     {0, 50}},
    {3, "TempCWOut", &P::TempCWOut, 1, 1, "degC", 6, 1,
     {{"Teplota na výstupu", "Outlet temperature", "Austrittstemperatur"},
      {"výstup", "out", "aus"},
      "t",
      {"Teplota chladicí vody na výstupu", "Cooling water outlet temperature",
       "Kühlwassertemperatur am Austritt"}},
     {0, 50}},
    {4, "AmbientTemp", &P::AmbientTemp, 1, 1, "degC", 6, 1,
     {{"Venkovní teplota", "Outdoor temperature", "Außentemperatur"},
      {"venku", "outdoor", "außen"},
      "t",
      {"Venkovní teplota", "Outdoor temperature", "Außentemperatur"}},
     {-20, 40}},
};

}  // namespace circuit_lines

using TPoIntf = TCircuitBlock<circuit_lines::kPo>;  // primary circuit
using TSoIntf = TCircuitBlock<circuit_lines::kSo>;  // secondary circuit
using TToIntf = TCircuitBlock<circuit_lines::kTo>;  // turbine and cooling water

}  // namespace vormel

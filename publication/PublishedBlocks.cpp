#include "publication/PublishedBlocks.h"

#include <array>
#include <stdexcept>

#include "control/RegulatorBloku.h"
#include "core/InterfaceBlocks.h"
#include "plant/Valves.h"

namespace vormel {
namespace {

constexpr TTexts kRodGroups[5] = {
    {"skupina 1", "group 1", "Gruppe 1"}, {"skupina 2", "group 2", "Gruppe 2"},
    {"skupina 3", "group 3", "Gruppe 3"}, {"skupina 4", "group 4", "Gruppe 4"},
    {"skupina 5", "group 5", "Gruppe 5"},
};
constexpr TTexts kPumpGroups[4] = {
    {"hlavní cirkulační čerpadla", "main coolant pumps", "Hauptkühlmittelpumpen"},
    {"napájecí čerpadla", "feedwater pumps", "Speisewasserpumpen"},
    {"kondenzátní čerpadla", "condensate pumps", "Kondensatpumpen"},
    {"čerpadla chladicí vody", "cooling water pumps", "Kühlwasserpumpen"},
};
// The positioners by slot, in English as plant/Valves.h names them.
constexpr TTexts kValves[kValveCount] = {
    {"ventil doplňování PO", kValveNames[vlMakeupPO], "Primär-Einspeiseventil"},
    {"ventil odpouštění PO", kValveNames[vlDischargePO], "Primär-Ablassventil"},
    {"napájecí ventil", kValveNames[vlFeedwater], "Speisewasserventil"},
    {"ventil kondenzátu do NN", kValveNames[vlCondensateToNN],
     "Kondensatventil zum Speisewasserbehälter"},
    {"ventil doplňování SO", kValveNames[vlMakeupKond], "Sekundär-Einspeiseventil"},
    {"ventil odpouštění SO", kValveNames[vlDischargeKond], "Sekundär-Ablassventil"},
    {"ventil čistého kondenzátu", kValveNames[vlCleanCondensate], "Reinkondensatventil"},
    {"ventil kyseliny borité", kValveNames[vlBoricAcid], "Borsäureventil"},
    {"regulátor výkonu reaktoru (nepoužit)", kValveNames[vlReactorPower],
     "Reaktorleistungssteller (unbenutzt)"},
    {"rezerva 9 (nepoužita)", kValveNames[vlSpare9], "Reserve 9 (unbenutzt)"},
    {"rezerva 10 (nepoužita)", kValveNames[vlSpare10], "Reserve 10 (unbenutzt)"},
    {"regulátor výkonu turbíny", kValveNames[vlTurbinePower], "Turbinenleistungssteller"},
    {"ventil páry do NTO", kValveNames[vlSteamNTO], "ND-Vorwärmer-Dampfventil"},
    {"ventil páry do VTO", kValveNames[vlSteamVTO], "HD-Vorwärmer-Dampfventil"},
    {"ventil páry do NN", kValveNames[vlSteamNN], "Speisewasserbehälter-Dampfventil"},
    {"přepouštění do atmosféry", kValveNames[vlSteamDumpAtm], "Dampfabblasen in die Atmosphäre"},
};
constexpr TTexts kStepControls[2] = {
    {"vstřik do KO", "pressuriser sprays", "Druckhalter-Sprühung"},
    {"ohříváky KO", "pressuriser heaters", "Druckhalter-Heizer"},
};
constexpr TTexts kSteamRegulators[2] = {
    {"přepouštění do kondenzátoru", "steam dump to the condenser",
     "Dampfumleitung zum Kondensator"},
    {"ventil turbíny (tlak)", "turbine valve (pressure)", "Turbinenventil (Druck)"},
};

// What the texts of the control block mean, keyed by the texts their owners write.
const TValueMeaning kRunStates[] = {
    {RunStateText(rsCreated), {"Vytvořeno", "Created", "Erstellt"}},
    {RunStateText(rsStopped), {"Zastaveno", "Stopped", "Gestoppt"}},
    {RunStateText(rsPaused), {"Pozastaveno", "Paused", "Pausiert"}},
    {RunStateText(rsRunning), {"Běží", "Running", "Läuft"}},
};
const TValueMeaning kReactorModes[] = {
    {ModeText(rmManual), {"Ruční", "Manual", "Hand"}},
    {ModeText(rmPower), {"Výkon", "Power", "Leistung"}},
    {ModeText(rmPressure), {"Tlak", "Pressure", "Druck"}},
    {ModeText(rmTemperature), {"Teplota", "Temperature", "Temperatur"}},
};
const std::span<const TValueMeaning> kTurbineModes(kReactorModes, tmPressure + 1);
const TValueMeaning kRegulatorModes[] = {
    {kAutomaticText.data(), {"automatický", "automatic", "automatisch"}},
    {kManualText.data(), {"ruční", "manual", "Hand"}},
};
constexpr TValueMeaning kSoundsStates[] = {
    {"true", {"zapnuto", "on", "ein"}},
    {"false", {"vypnuto", "off", "aus"}},
};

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
    {.Name = "StepTime",
     .Type = TT::DateTime,
     .InCsv = false,
     .Texts = {{"Čas kroku", "Step time", "Schrittzeit"},
               {"krok", "step", "Schritt"},
               "",
               {"Denní čas posledního kroku výpočtu", "Time of day of the last calculation step",
                "Tageszeit des letzten Rechenschritts"}},
     .Value = [](const TC& c, std::size_t) { return Real(c.StepTime); }},
    {.Name = "StateText",
     .Type = TT::Text,
     .InCsv = true,
     .Texts = {{"Stav běhu", "Run state", "Laufzustand"},
               {"stav", "state", "Zustand"},
               "",
               {"Stav běhu simulace (Created, Stopped, Paused, Running)",
                "Run state (Created, Stopped, Paused, Running)",
                "Zustand des Simulationslaufs (Created, Stopped, Paused, Running)"}},
     .Meanings = kRunStates,
     .Value = [](const TC& c, std::size_t) { return Text(c.StateText); }},
    {.Name = "ReactorModeText",
     .Type = TT::Text,
     .InCsv = true,
     .Texts = {{"Režim reaktoru", "Reactor mode", "Reaktorbetriebsart"},
               {"režim", "mode", "Betriebsart"},
               "",
               {"Režim reaktoru (Manual, Power, Pressure, Temperature)",
                "Reactor mode (Manual, Power, Pressure, Temperature)",
                "Reaktorbetriebsart (Manual, Power, Pressure, Temperature)"}},
     .Meanings = kReactorModes,
     .Value = [](const TC& c, std::size_t) { return Text(c.ReactorModeText); }},
    {.Name = "TurbineModeText",
     .Type = TT::Text,
     .InCsv = true,
     .Texts = {{"Režim turbíny", "Turbine mode", "Turbinenbetriebsart"},
               {"režim", "mode", "Betriebsart"},
               "",
               {"Režim turbíny (Manual, Power, Pressure)", "Turbine mode (Manual, Power, Pressure)",
                "Turbinenbetriebsart (Manual, Power, Pressure)"}},
     .Meanings = kTurbineModes,
     .Value = [](const TC& c, std::size_t) { return Text(c.TurbineModeText); }},
    {.Name = "CurrentRodGroup",
     .Type = TT::Integer,
     .InCsv = true,
     .Texts = {{"Pracovní skupina", "Current rod group", "Aktuelle Gruppe"},
               {"skupina", "group", "Gruppe"},
               "",
               {"Pracovní skupina tyčí", "Current rod group", "Aktuelle Steuerstabgruppe"}},
     .Range = {1, 5},
     .Value = [](const TC& c, std::size_t) { return Integer(c.CurrentRodGroup); }},
    {.Name = "RodGroupCount",
     .Type = TT::Integer,
     .InCsv = false,
     .Texts = {{"Počet skupin", "Rod groups", "Gruppenzahl"},
               {"skupiny", "groups", "Gruppen"},
               "",
               {"Počet skupin tyčí", "Number of rod groups", "Anzahl der Steuerstabgruppen"}},
     .Range = {0, 5},
     .Value = [](const TC& c, std::size_t) { return Integer(c.RodGroupCount); }},
    {.Name = "CurrentRodGroupPosition",
     .Type = TT::Integer,
     .InCsv = false,
     .Texts = {{"Poloha prac. skupiny", "Current group position", "Stellung akt. Gruppe"},
               {"poloha", "position", "Stellung"},
               "",
               {"Poloha pracovní skupiny (0 zasunuta, 350 vysunuta)",
                "Position of the current rod group (0 in, 350 out)",
                "Stellung der aktuellen Gruppe (0 eingefahren, 350 ausgefahren)"}},
     .Range = {0, 350},
     .Value = [](const TC& c,
                 std::size_t) { return Integer(c.GetRodGroupPosition(c.CurrentRodGroup)); }},
    {.Name = "RodGroupPosition",
     .Type = TT::Integer,
     .InCsv = true,
     .Count = 5,
     .FirstNumber = 1,
     .Texts = {{"Poloha tyčí", "Rod position", "Stabstellung"},
               {"poloha", "position", "Stellung"},
               "",
               {"Poloha tyčí (0 zasunuty, 350 vysunuty)", "Rod position (0 in, 350 out)",
                "Stabstellung (0 eingefahren, 350 ausgefahren)"}},
     .Range = {0, 350},
     .Elements = kRodGroups,
     .Value =
         [](const TC& c, std::size_t k) {
           return Integer(c.GetRodGroupPosition(static_cast<std::uint8_t>(k + 1)));
         }},
    {.Name = "PumpsRunning",
     .Type = TT::Integer,
     .InCsv = true,
     .Count = 4,
     .Texts = {{"V chodu", "Pumps running", "In Betrieb"},
               {"v chodu", "running", "in Betrieb"},
               "",
               {"Čerpadla v chodu", "Pumps running", "Pumpen in Betrieb"}},
     .Range = {0, 4},
     .Elements = kPumpGroups,
     .Value = [](const TC& c, std::size_t k) { return Integer(c.PumpsRunning[k]); }},
    {.Name = "RegulatorPosition",
     .Type = TT::Real,
     .InCsv = true,
     .Count = kValveCount,
     .Unit = "%",
     .Digits = 3,
     .Texts = {{"Poloha", "Position", "Stellung"},
               {"poloha", "position", "Stellung"},
               "",
               {"Poloha ventilu", "Valve position", "Ventilstellung"}},
     .Range = {0, 100},
     .Elements = kValves,
     .Value = [](const TC& c, std::size_t k) { return Real(c.RegulatorPosition[k]); }},
    {.Name = "RegulatorModeText",
     .Type = TT::Text,
     .InCsv = true,
     .Count = kValveCount,
     .Texts = {{"Režim", "Mode", "Betriebsart"},
               {"režim", "mode", "Betriebsart"},
               "",
               {"Režim ventilu (A automatický, R ruční)", "Valve mode (A automatic, R manual)",
                "Ventilbetriebsart (A automatisch, R Hand)"}},
     .Elements = kValves,
     .Meanings = kRegulatorModes,
     .Value = [](const TC& c, std::size_t k) { return Text(c.RegulatorModeText[k]); }},
    {.Name = "StepControlStep",
     .Type = TT::Integer,
     .InCsv = true,
     .Count = 2,
     .Texts = {{"Stupeň", "Step", "Stufe"},
               {"stupeň", "step", "Stufe"},
               "",
               {"Stupeň", "Step", "Stufe"}},
     .Range = {0, 5},
     .Elements = kStepControls,
     .Value = [](const TC& c, std::size_t k) { return Integer(c.StepControlStep[k]); }},
    {.Name = "StepControlModeText",
     .Type = TT::Text,
     .InCsv = true,
     .Count = 2,
     .Texts = {{"Režim", "Mode", "Betriebsart"},
               {"režim", "mode", "Betriebsart"},
               "",
               {"Režim (A automatický, R ruční)", "Mode (A automatic, R manual)",
                "Betriebsart (A automatisch, R Hand)"}},
     .Elements = kStepControls,
     .Meanings = kRegulatorModes,
     .Value = [](const TC& c, std::size_t k) { return Text(c.StepControlModeText[k]); }},
    {.Name = "SteamRegulatorPosition",
     .Type = TT::Real,
     .InCsv = true,
     .Count = 2,
     .Unit = "%",
     .Digits = 3,
     .Texts = {{"Poloha", "Position", "Stellung"},
               {"poloha", "position", "Stellung"},
               "",
               {"Poloha ventilu", "Valve position", "Ventilstellung"}},
     .Range = {0, 100},
     .Elements = kSteamRegulators,
     .Value = [](const TC& c, std::size_t k) { return Real(c.SteamRegulatorPosition[k]); }},
    {.Name = "SteamRegulatorModeText",
     .Type = TT::Text,
     .InCsv = true,
     .Texts = {{"Režim PSK", "Steam dump mode", "Umleitungs-Betriebsart"},
               {"režim", "mode", "Betriebsart"},
               "",
               {"Přepouštění do kondenzátoru: režim (A automatický, R ruční)",
                "Steam dump to the condenser: mode (A automatic, R manual)",
                "Dampfumleitung zum Kondensator: Betriebsart (A automatisch, R Hand)"}},
     .Meanings = kRegulatorModes,
     .Value = [](const TC& c, std::size_t) { return Text(c.SteamRegulatorModeText); }},
};

constexpr TItemLine kOthersLines[] = {
    {"SoundsOn",
     TLineType::Flag,
     "",
     {{"Zvuk", "Sounds", "Ansagen"},
      {"zvuk", "sounds", "Ansagen"},
      "",
      {"Hlasová hlášení zapnuta", "Spoken announcements on", "Sprachansagen ein"}},
     {},
     kSoundsStates},
    {"SimulationSpeed",
     TLineType::Integer,
     "",
     {{"Rychlost", "Speed", "Tempo"},
      {"rychlost", "speed", "Tempo"},
      "",
      {"Stupeň rychlosti (1 zhruba reálný čas, až 10)", "Speed step (1 about real time, up to 10)",
       "Tempostufe (1 etwa Echtzeit, bis 10)"}},
     {1, 10}},
    {"Version",
     TLineType::Text,
     "",
     {{"Verze", "Version", "Version"},
      {"verze", "version", "Version"},
      "",
      {"Verze programu", "Program version", "Programmversion"}}},
};

constexpr TItemLine kSingleItems[] = {
    {"CalculateTime",
     TLineType::DateTime,
     "",
     {{"Sim. čas", "Sim. time", "Sim.-Zeit"},
      {"sim. čas", "sim. time", "Sim.-Zeit"},
      "",
      {"Simulovaný čas, hh:mm:ss", "Simulated time, hh:mm:ss", "Simulierte Zeit, hh:mm:ss"}}},
    {"RealTime",
     TLineType::DateTime,
     "",
     {{"Reálný čas", "Real time", "Echtzeit"},
      {"reálný", "real", "echt"},
      "",
      {"Reálný čas od začátku běhu, hh:mm:ss", "Wall-clock time since the run started, hh:mm:ss",
       "Echtzeit seit Laufbeginn, hh:mm:ss"}}},
    {"SrvMsg",
     TLineType::Message,
     "",
     {{"Hlášení", "Message", "Meldung"},
      {"hlášení", "message", "Meldung"},
      "",
      {"Čas zařazení yyyymmdd hh:nn:ss.zzz, číslo hlášení a číslo zvuku (po 6 číslicích, "
       "999999 pro žádné), pak text",
       "Queue time yyyymmdd hh:nn:ss.zzz, message number and sound number (6 digits each, "
       "999999 for none), then the text",
       "Zeit der Einreihung yyyymmdd hh:nn:ss.zzz, Meldungs- und Tonnummer (je 6 Ziffern, "
       "999999 für keine), dann der Text"}}},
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
std::string ControlLineName(std::string_view run, std::size_t element) {
  for (const TControlLine& line : kControlLines) {
    if (line.Name == run && element < line.Count) return line.ElementName(element);
  }
  throw std::logic_error("the control block has no line " + std::string(run) + " " +
                         std::to_string(element));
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

TComposedLineTexts TControlLine::ElementTexts(std::size_t element) const {
  if (!Elements) return Compose(Texts);
  const TTexts& what = Elements[element];
  return {Compose(Texts.Label, ": ", what), Compose(what), Texts.Symbol,
          Compose(Texts.Description, ": ", what)};
}

}  // namespace vormel

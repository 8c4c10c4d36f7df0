#include "publication/Commands.h"

#include <algorithm>

#include "control/EventCodes.h"
#include "core/SimCommands.h"

namespace vormel {
namespace {

struct TCommandRow {
  std::uint16_t Code;
  const char* Name;
  TTexts Label;
  TTexts Description;
  bool Confirm = false;
};

constexpr bool kConfirm = true;

constexpr TCommandRow kSimulatorCommands[] = {
    {cmdRun,
     "Run",
     {"Start", "Run", "Start"},
     {"Start: od začátku nebo po zastavení se blok spustí znovu z plného výkonu, po pauze "
      "pokračuje",
      "run: from the start or after a stop the plant starts afresh from full power; after a "
      "pause it continues",
      "Start: vom Anfang oder nach einem Stopp beginnt die Anlage neu bei Volllast, nach einer "
      "Pause läuft sie weiter"}},
    {cmdPause,
     "Pause",
     {"Pauza", "Pause", "Pause"},
     {"pozastavit běh", "pause the run", "den Lauf anhalten"}},
    {cmdStop,
     "Stop",
     {"Stop", "Stop", "Stopp"},
     {"zastavit běh (blok zůstane, jak je)", "stop the run (the plant stays as it is)",
      "den Lauf beenden (die Anlage bleibt, wie sie ist)"},
     kConfirm},
    {cmdCloseServer,
     "CloseServer",
     {"Ukončit server", "Close server", "Server beenden"},
     {"ukončit server", "close the server", "den Server beenden"},
     kConfirm},
    {cmdSoundsOn,
     "SoundsOn",
     {"Zvuk zapnout", "Sounds on", "Ansagen ein"},
     {"hlasová hlášení zapnout", "spoken announcements on", "Sprachansagen ein"}},
    {cmdSoundsOff,
     "SoundsOff",
     {"Zvuk vypnout", "Sounds off", "Ansagen aus"},
     {"hlasová hlášení vypnout", "spoken announcements off", "Sprachansagen aus"}},
    {cmdFaster,
     "Faster",
     {"Rychlost o stupeň výš", "Speed one step up", "Tempo eine Stufe höher"},
     {"rychlost simulace o stupeň výš (stupně 1 až 10)",
      "simulation speed one step up (steps 1 to 10)",
      "Simulationstempo eine Stufe höher (Stufen 1 bis 10)"}},
    {cmdSlower,
     "Slower",
     {"Rychlost o stupeň níž", "Speed one step down", "Tempo eine Stufe niedriger"},
     {"rychlost simulace o stupeň níž (stupně 1 až 10)",
      "simulation speed one step down (steps 1 to 10)",
      "Simulationstempo eine Stufe niedriger (Stufen 1 bis 10)"}},
};

constexpr TTexts kStart = {"Zapnout", "Start", "Ein"};
constexpr TTexts kStop = {"Vypnout", "Stop", "Aus"};
constexpr TTexts kOpen = {"Otevřít", "Open", "Auf"};
constexpr TTexts kClose = {"Zavřít", "Close", "Zu"};

// The operator's single plant commands.
constexpr TCommandRow kPlantCommands[] = {
    {ecReactorModeManual,
     "ReactorModeManual",
     {"Ruční", "Manual", "Hand"},
     {"režim reaktoru Ruční", "reactor mode Manual", "Reaktorbetriebsart Hand"}},
    {ecReactorModePower,
     "ReactorModePower",
     {"Výkon", "Power", "Leistung"},
     {"režim reaktoru Výkon", "reactor mode Power", "Reaktorbetriebsart Leistung"}},
    {ecReactorModePressure,
     "ReactorModePressure",
     {"Tlak", "Pressure", "Druck"},
     {"režim reaktoru Tlak (páry v HPK)", "reactor mode Pressure (main steam)",
      "Reaktorbetriebsart Druck (Frischdampf)"}},
    {ecReactorModeTemperature,
     "ReactorModeTemperature",
     {"Teplota", "Temperature", "Temperatur"},
     {"režim reaktoru Teplota (střední teplota PO)", "reactor mode Temperature (mean primary)",
      "Reaktorbetriebsart Temperatur (mittlere Primärtemperatur)"}},
    {ecRodsOut,
     "RodsOut",
     {"Tyče ven", "Rods out", "Stäbe raus"},
     {"tyče o krok ven (jen v režimu reaktoru Ruční)",
      "rods one step out (reactor mode Manual only)",
      "Stäbe einen Schritt heraus (nur in Reaktorbetriebsart Hand)"}},
    {ecRodsIn,
     "RodsIn",
     {"Tyče dovnitř", "Rods in", "Stäbe rein"},
     {"tyče o krok dovnitř (jen v režimu reaktoru Ruční)",
      "rods one step in (reactor mode Manual only)",
      "Stäbe einen Schritt hinein (nur in Reaktorbetriebsart Hand)"}},
    {ecTurbineModeManual,
     "TurbineModeManual",
     {"Ruční", "Manual", "Hand"},
     {"režim turbíny Ruční", "turbine mode Manual", "Turbinenbetriebsart Hand"}},
    {ecTurbineModePower,
     "TurbineModePower",
     {"Výkon", "Power", "Leistung"},
     {"režim turbíny Výkon", "turbine mode Power", "Turbinenbetriebsart Leistung"}},
    {ecTurbineModePressure,
     "TurbineModePressure",
     {"Tlak", "Pressure", "Druck"},
     {"režim turbíny Tlak", "turbine mode Pressure", "Turbinenbetriebsart Druck"}},
    {ecRcpStart,
     "StartMainCoolantPump",
     kStart,
     {"zapnout jedno hlavní cirkulační čerpadlo", "start one main coolant pump",
      "eine Hauptkühlmittelpumpe einschalten"}},
    {ecRcpStop,
     "StopMainCoolantPump",
     kStop,
     {"vypnout jedno hlavní cirkulační čerpadlo", "stop one main coolant pump",
      "eine Hauptkühlmittelpumpe ausschalten"},
     kConfirm},
    {ecBoricAcidUp,
     "BoricAcidValveUp",
     kOpen,
     {"ventil kyseliny borité o krok otevřít", "boric acid valve one step up",
      "Borsäureventil einen Schritt auf"}},
    {ecBoricAcidDown,
     "BoricAcidValveDown",
     kClose,
     {"ventil kyseliny borité o krok zavřít", "boric acid valve one step down",
      "Borsäureventil einen Schritt zu"}},
    {ecCleanCondensateUp,
     "CleanCondensateValveUp",
     kOpen,
     {"ventil čistého kondenzátu o krok otevřít", "clean condensate valve one step up",
      "Reinkondensatventil einen Schritt auf"}},
    {ecCleanCondensateDown,
     "CleanCondensateValveDown",
     kClose,
     {"ventil čistého kondenzátu o krok zavřít", "clean condensate valve one step down",
      "Reinkondensatventil einen Schritt zu"}},
    {ecLimitButtonA,
     "LimitationButtonA",
     {"Tlačítko LS A", "LS button A", "LS-Taste A"},
     {"tlačítko A limitačního systému", "limitation system button A",
      "Taste A des Begrenzungssystems"},
     kConfirm},
    {ecLimitButtonC,
     "LimitationButtonC",
     {"Tlačítko LS C", "LS button C", "LS-Taste C"},
     {"tlačítko C limitačního systému", "limitation system button C",
      "Taste C des Begrenzungssystems"},
     kConfirm},
    {ecLimitButtonD,
     "LimitationButtonD",
     {"Tlačítko LS D", "LS button D", "LS-Taste D"},
     {"tlačítko D limitačního systému (ukončí běh)", "limitation system button D (ends the run)",
      "Taste D des Begrenzungssystems (beendet den Lauf)"},
     kConfirm},
    {ecFeedPumpStart,
     "StartFeedwaterPump",
     kStart,
     {"zapnout jedno napájecí čerpadlo", "start one feedwater pump",
      "eine Speisewasserpumpe einschalten"}},
    {ecFeedPumpStop,
     "StopFeedwaterPump",
     kStop,
     {"vypnout jedno napájecí čerpadlo", "stop one feedwater pump",
      "eine Speisewasserpumpe ausschalten"},
     kConfirm},
    {ecCondensatePumpStart,
     "StartCondensatePump",
     kStart,
     {"zapnout jedno kondenzátní čerpadlo", "start one condensate pump",
      "eine Kondensatpumpe einschalten"}},
    {ecCondensatePumpStop,
     "StopCondensatePump",
     kStop,
     {"vypnout jedno kondenzátní čerpadlo", "stop one condensate pump",
      "eine Kondensatpumpe ausschalten"},
     kConfirm},
    {ecTurbineValveUp,
     "TurbineValveUp",
     kOpen,
     {"regulační ventil turbíny o krok otevřít (ručně)",
      "turbine control valve one step up (manual)",
      "Turbinenregelventil einen Schritt auf (Hand)"}},
    {ecTurbineValveDown,
     "TurbineValveDown",
     kClose,
     {"regulační ventil turbíny o krok zavřít (ručně)",
      "turbine control valve one step down (manual)",
      "Turbinenregelventil einen Schritt zu (Hand)"}},
    {ecSteamNTOUp,
     "LowPressureHeaterSteamUp",
     kOpen,
     {"ventil páry do NTO o krok otevřít", "low-pressure heater steam valve one step up",
      "ND-Vorwärmer-Dampfventil einen Schritt auf"}},
    {ecSteamNTODown,
     "LowPressureHeaterSteamDown",
     kClose,
     {"ventil páry do NTO o krok zavřít", "low-pressure heater steam valve one step down",
      "ND-Vorwärmer-Dampfventil einen Schritt zu"}},
    {ecSteamVTOUp,
     "HighPressureHeaterSteamUp",
     kOpen,
     {"ventil páry do VTO o krok otevřít", "high-pressure heater steam valve one step up",
      "HD-Vorwärmer-Dampfventil einen Schritt auf"}},
    {ecSteamVTODown,
     "HighPressureHeaterSteamDown",
     kClose,
     {"ventil páry do VTO o krok zavřít", "high-pressure heater steam valve one step down",
      "HD-Vorwärmer-Dampfventil einen Schritt zu"}},
    {ecSteamNNUp,
     "FeedwaterTankSteamUp",
     kOpen,
     {"ventil páry do NN o krok otevřít", "feedwater tank steam valve one step up",
      "Speisewasserbehälter-Dampfventil einen Schritt auf"}},
    {ecSteamNNDown,
     "FeedwaterTankSteamDown",
     kClose,
     {"ventil páry do NN o krok zavřít", "feedwater tank steam valve one step down",
      "Speisewasserbehälter-Dampfventil einen Schritt zu"}},
    {ecOpenStopValves,
     "OpenStopValves",
     {"Otevřít RZV", "Open stop valves", "SSV öffnen"},
     {"otevřít rychlozávěrné ventily turbíny", "open the turbine stop valves",
      "die Turbinenschnellschlussventile öffnen"}},
    {ecProtectionButton,
     "TurbineProtectionButton",
     {"Ochrana TG (vypnutí)", "Turbine trip", "Turbinenschnellschluss"},
     {"tlačítko ochrany turbogenerátoru (vypne turbínu)",
      "turbogenerator protection button (trips the turbine)",
      "Schutztaste des Turbosatzes (löst die Turbine aus)"},
     kConfirm},
    {ecCloseStopValves,
     "CloseStopValves",
     {"Zavřít RZV", "Close stop valves", "SSV schließen"},
     {"zavřít rychlozávěrné ventily turbíny", "close the turbine stop valves",
      "die Turbinenschnellschlussventile schließen"},
     kConfirm},
    {ecCloseBreaker,
     "CloseBreaker",
     {"Zapnout vypínač", "Close breaker", "Schalter ein"},
     {"zapnout generátorový vypínač (jen při 2970..3030 ot/min)",
      "close the generator breaker (only at 2970..3030 rpm)",
      "den Generatorschalter schließen (nur bei 2970..3030 U/min)"},
     kConfirm},
    {ecOpenBreaker,
     "OpenBreaker",
     {"Vypnout vypínač", "Open breaker", "Schalter aus"},
     {"vypnout generátorový vypínač", "open the generator breaker", "den Generatorschalter öffnen"},
     kConfirm},
    {ecCoolingPumpStart,
     "StartCoolingWaterPump",
     kStart,
     {"zapnout jedno čerpadlo chladicí vody", "start one cooling water pump",
      "eine Kühlwasserpumpe einschalten"}},
    {ecCoolingPumpStop,
     "StopCoolingWaterPump",
     kStop,
     {"vypnout jedno čerpadlo chladicí vody", "stop one cooling water pump",
      "eine Kühlwasserpumpe ausschalten"},
     kConfirm},
    {ecAmbientUp,
     "OutdoorTemperatureUp",
     {"Tepleji", "Warmer", "Wärmer"},
     {"venkovní teplota o stupeň výš (nejvýš 30 °C)",
      "outdoor temperature one degree up (to 30 degC)",
      "Außentemperatur ein Grad höher (bis 30 °C)"}},
    {ecAmbientDown,
     "OutdoorTemperatureDown",
     {"Chladněji", "Colder", "Kälter"},
     {"venkovní teplota o stupeň níž (nejníž -20 °C)",
      "outdoor temperature one degree down (to -20 degC)",
      "Außentemperatur ein Grad niedriger (bis -20 °C)"}},
};

// A mode group of a valve's positioner opens and closes it; a step control's steps up and
// down.
enum class TGroupKind : std::uint8_t { Valve, Steps };

struct TModeGroupRow {
  std::uint16_t Code;
  const char* Name;
  TTexts Description;
  TGroupKind Kind;
};

// The mode groups: four codes from the base, see TModeCommand.
constexpr TModeGroupRow kModeGroups[] = {
    {ecSprays,
     "Sprays",
     {"vstřik do KO", "pressuriser sprays", "Druckhalter-Sprühung"},
     TGroupKind::Steps},
    {ecHeaters,
     "Heaters",
     {"ohříváky KO", "pressuriser heaters", "Druckhalter-Heizer"},
     TGroupKind::Steps},
    {ecMakeupPO,
     "PrimaryMakeupValve",
     {"ventil doplňování PO", "primary make-up valve", "Primär-Einspeiseventil"},
     TGroupKind::Valve},
    {ecDischargePO,
     "PrimaryDischargeValve",
     {"ventil odpouštění PO", "primary discharge valve", "Primär-Ablassventil"},
     TGroupKind::Valve},
    {ecFeedwaterValve,
     "FeedwaterValve",
     {"napájecí ventil", "feedwater valve", "Speisewasserventil"},
     TGroupKind::Valve},
    {ecCondensateToNN,
     "CondensateValve",
     {"ventil kondenzátu do NN", "condensate valve to the feedwater tank",
      "Kondensatventil zum Speisewasserbehälter"},
     TGroupKind::Valve},
    {ecDischargeKond,
     "SecondaryDischargeValve",
     {"ventil odpouštění SO", "secondary discharge valve", "Sekundär-Ablassventil"},
     TGroupKind::Valve},
    {ecMakeupKond,
     "SecondaryMakeupValve",
     {"ventil doplňování SO", "secondary make-up valve", "Sekundär-Einspeiseventil"},
     TGroupKind::Valve},
    {ecSteamDumpCond,
     "SteamDumpToCondenser",
     {"přepouštění páry do kondenzátoru", "steam dump to the condenser",
      "Dampfumleitung zum Kondensator"},
     TGroupKind::Valve},
    {ecSteamDumpAtm,
     "SteamDumpToAtmosphere",
     {"přepouštění páry do atmosféry", "steam dump to the atmosphere",
      "Dampfabblasen in die Atmosphäre"},
     TGroupKind::Valve},
};

struct TModeRow {
  TModeCommand Offset;
  const char* Name;
  TTexts Description;
  TTexts ValveLabel;
  TTexts StepsLabel;
};

constexpr TModeRow kModes[] = {
    {mcAutomatic,
     "Automatic",
     {"automaticky", "automatic", "automatisch"},
     {"Automat", "Auto", "Auto"},
     {"Automat", "Auto", "Auto"}},
    {mcManual,
     "Manual",
     {"ručně", "manual", "Hand"},
     {"Ruční", "Manual", "Hand"},
     {"Ruční", "Manual", "Hand"}},
    {mcUp,
     "Up",
     {"o krok výš (ručně)", "one step up (manual)", "einen Schritt höher (Hand)"},
     kOpen,
     {"Více", "Up", "Mehr"}},
    {mcDown,
     "Down",
     {"o krok níž (ručně)", "one step down (manual)", "einen Schritt niedriger (Hand)"},
     kClose,
     {"Méně", "Down", "Weniger"}},
};

TCommandInfo Info(const TCommandRow& row) {
  return {row.Code, row.Name, Compose(row.Label), Compose(row.Description), row.Confirm};
}

std::vector<TCommandInfo> PlantCommands() {
  std::vector<TCommandInfo> commands;
  for (const TCommandRow& row : kPlantCommands)
    commands.push_back(Info(row));
  for (const TModeGroupRow& group : kModeGroups) {
    for (const TModeRow& mode : kModes) {
      commands.push_back(
          {static_cast<std::uint16_t>(group.Code + mode.Offset),
           std::string(group.Name) + mode.Name,
           Compose(group.Kind == TGroupKind::Valve ? mode.ValveLabel : mode.StepsLabel),
           Compose(group.Description, ": ", mode.Description)});
    }
  }
  std::sort(commands.begin(), commands.end(),
            [](const TCommandInfo& a, const TCommandInfo& b) { return a.Code < b.Code; });
  return commands;
}

}  // namespace

const std::vector<TCommandInfo>& AllCommands() {
  static const std::vector<TCommandInfo> commands = [] {
    std::vector<TCommandInfo> all;
    for (const TCommandRow& row : kSimulatorCommands)
      all.push_back(Info(row));
    for (TCommandInfo& command : PlantCommands())
      all.push_back(std::move(command));
    return all;
  }();
  return commands;
}

const TCommandInfo* FindCommand(std::uint16_t code) {
  const std::vector<TCommandInfo>& commands = AllCommands();
  const auto found =
      std::find_if(commands.begin(), commands.end(),
                   [code](const TCommandInfo& command) { return command.Code == code; });
  return found == commands.end() ? nullptr : &*found;
}

}  // namespace vormel

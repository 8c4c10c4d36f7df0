#include "publication/Equipment.h"

#include "control/EventCodes.h"
#include "control/EventEffects.h"
#include "control/RegulatorBloku.h"
#include "control/UnitRegulator.h"
#include "core/SimCommands.h"
#include "plant/PlantConstants.h"
#include "plant/Valves.h"
#include "publication/PublishedBlocks.h"

namespace vormel {
namespace {

using TLines = std::vector<std::string>;

std::string Position(TValve valve) {
  return ControlLineName("RegulatorPosition", valve);
}
std::string Mode(TValve valve) {
  return ControlLineName("RegulatorModeText", valve);
}

TEquipmentCommand Command(std::uint16_t code, const char* action, std::string changes = "") {
  return {code, action, std::move(changes), {}, {}};
}

// The four commands of a mode group from its base code.
std::vector<TEquipmentCommand> ModeGroup(std::uint16_t base, const std::string& position,
                                         const std::string& mode) {
  const auto code = [base](TModeCommand offset) {
    return static_cast<std::uint16_t>(base + offset);
  };
  return {Command(code(mcAutomatic), "automatic", mode), Command(code(mcManual), "manual", mode),
          Command(code(mcUp), "up", position), Command(code(mcDown), "down", position)};
}

// A valve whose positioner takes the mode group from base.
TEquipment Valve(const char* id, const char* system, TTexts name, TTexts shortName,
                 std::string position, std::string mode, std::uint16_t base, TLines values) {
  return {id,
          system,
          "valve",
          name,
          shortName,
          {{"position", {position}}, {"mode", {mode}}},
          std::move(values),
          ModeGroup(base, position, mode)};
}

// A step control (pressuriser heaters, sprays) that takes the mode group from base.
TEquipment Steps(const char* id, TTexts name, TTexts shortName, TStepControlSlot slot,
                 std::uint16_t base, TLines values) {
  const std::string step = ControlLineName("StepControlStep", slot);
  const std::string mode = ControlLineName("StepControlModeText", slot);
  return {id,
          "primary",
          "steps",
          name,
          shortName,
          {{"step", {step}}, {"mode", {mode}}},
          std::move(values),
          ModeGroup(base, step, mode)};
}

// A hand-operated valve (or the outdoor temperature) that one command opens a step, another
// closes a step.
TEquipment UpDown(const char* id, const char* system, TTexts name, TTexts shortName,
                  std::string position, std::uint16_t up, std::uint16_t down, TLines values) {
  return {id,
          system,
          "updown",
          name,
          shortName,
          {{"position", {position}}},
          std::move(values),
          {Command(up, "up", position), Command(down, "down", position)}};
}

// A group of size pumps, of which one command starts one more and another stops one.
TEquipment Pumps(const char* id, const char* system, TTexts name, TTexts shortName,
                 std::size_t group, std::uint8_t size, std::uint16_t start, std::uint16_t stop,
                 TLines values) {
  const std::string count = ControlLineName("PumpsRunning", group);
  return {id,
          system,
          "pumps",
          name,
          shortName,
          {{"count", {count}}},
          std::move(values),
          {Command(start, "start", count), Command(stop, "stop", count)},
          size};
}

// Equipment that takes no commands: a vessel, the generator, the grid.
TEquipment Passive(const char* id, const char* system, const char* kind, TTexts name,
                   TTexts shortName, std::vector<TStateLines> state, TLines values) {
  return {id, system, kind, name, shortName, std::move(state), std::move(values), {}};
}

// A mode command of the unit regulator, refused when its pair of modes is forbidden.
TEquipmentCommand ModeCommand(std::uint16_t code, const std::string& mode) {
  return {code, "mode", mode, {}, {kMsgForbiddenModes}};
}

TEquipment Reactor() {
  const std::string mode = ControlLineName("ReactorModeText");
  const std::string rods = ControlLineName("CurrentRodGroupPosition");
  TLines groups;
  for (std::size_t group = 0; group < 5; ++group)
    groups.push_back(ControlLineName("RodGroupPosition", group));
  const std::vector<TRequirement> manual = {{mode, ModeText(rmManual)}};
  return {"reactor",
          "primary",
          "reactor",
          {"Reaktor", "Reactor", "Reaktor"},
          {"Reaktor", "Reactor", "Reaktor"},
          {{"mode", {mode}},
           {"group", {ControlLineName("CurrentRodGroup")}},
           {"rods", {rods}},
           {"groups", groups}},
          {"ReactorPower", "CoreThermalPower", "Reaktivita", "ReactorPeriod",
           ControlLineName("CurrentRodGroup"), rods},
          {ModeCommand(ecReactorModeManual, mode),
           ModeCommand(ecReactorModePower, mode),
           ModeCommand(ecReactorModePressure, mode),
           ModeCommand(ecReactorModeTemperature, mode),
           {ecRodsOut, "up", rods, manual, {}},
           {ecRodsIn, "down", rods, manual, {}}}};
}

TEquipment Turbine() {
  const std::string mode = ControlLineName("TurbineModeText");
  const std::string valve = ControlLineName("SteamRegulatorPosition", 1);
  return {"turbine",
          "turbine",
          "turbine",
          {"Turbína", "Turbine", "Turbine"},
          {"TG", "TG", "TG"},
          {{"mode", {mode}}, {"position", {valve}}},
          {"SpeedTG", "PowerTG", "FlowTurbine"},
          {ModeCommand(ecTurbineModeManual, mode), ModeCommand(ecTurbineModePower, mode),
           ModeCommand(ecTurbineModePressure, mode), Command(ecTurbineValveUp, "up", valve),
           Command(ecTurbineValveDown, "down", valve), Command(ecProtectionButton, "trip")}};
}

// The run itself: its state, clocks, speed and sounds, and the simulator's own commands.
TEquipment Simulator() {
  const std::string state = ControlLineName("StateText");
  return {"simulator",
          "",
          "simulator",
          {"Simulátor", "Simulator", "Simulator"},
          {"Simulátor", "Simulator", "Simulator"},
          {{"state", {state}},
           {"simTime", {"CalculateTime"}},
           {"realTime", {"RealTime"}},
           {"time", {"CalcTimeMs"}},
           {"speed", {"SimulationSpeed"}},
           {"sounds", {"SoundsOn"}}},
          {},
          {Command(cmdRun, "run", state), Command(cmdPause, "pause", state),
           Command(cmdStop, "stop", state), Command(cmdFaster, "faster", "SimulationSpeed"),
           Command(cmdSlower, "slower", "SimulationSpeed"),
           Command(cmdSoundsOn, "soundsOn", "SoundsOn"),
           Command(cmdSoundsOff, "soundsOff", "SoundsOn"), Command(cmdCloseServer, "close")}};
}

std::vector<TEquipment> Table() {
  return {
      Simulator(),
      Reactor(),
      Pumps("rcp", "primary",
            {"Hlavní cirkulační čerpadla", "Main coolant pumps", "Hauptkühlmittelpumpen"},
            {"HCČ", "MCP", "HKP"}, 0, kCoolantPumps, ecRcpStart, ecRcpStop, {"PrutokPO"}),
      Steps("heaters", {"Ohříváky KO", "Pressuriser heaters", "DH-Heizer"},
            {"ohřev", "heaters", "Heizer"}, scHeaters, ecHeaters, {"HeaterPowerKO"}),
      Steps("sprays", {"Vstřik do KO", "Pressuriser sprays", "DH-Sprühung"},
            {"vstřik", "sprays", "Sprühung"}, scSprays, ecSprays, {"SprayFlowKO"}),
      Valve("makeup", "primary",
            {"Doplňování PO", "Primary make-up valve", "Primär-Einspeiseventil"},
            {"doplňování", "make-up", "Einspeisung"}, Position(vlMakeupPO), Mode(vlMakeupPO),
            ecMakeupPO, {"MakeupFlow"}),
      Valve("letdown", "primary",
            {"Odpouštění PO", "Primary discharge valve", "Primär-Ablassventil"},
            {"odpouštění", "letdown", "Ablass"}, Position(vlDischargePO), Mode(vlDischargePO),
            ecDischargePO, {"LetdownFlow"}),
      UpDown("boric", "primary", {"Ventil kyseliny borité", "Boric acid valve", "Borsäureventil"},
             {"H3BO3", "boric acid", "Borsäure"}, Position(vlBoricAcid), ecBoricAcidUp,
             ecBoricAcidDown, {"BoricAcidConc", "BoricAcidConcMakeup"}),
      UpDown("clean", "primary",
             {"Ventil čistého kondenzátu", "Clean condensate valve", "Reinkondensatventil"},
             {"čistý kond.", "clean cond.", "Reinkond."}, Position(vlCleanCondensate),
             ecCleanCondensateUp, ecCleanCondensateDown, {"BoricAcidConcMakeup"}),
      {"limitation",
       "primary",
       "buttons",
       {"Limitační systém", "Limitation system", "Begrenzungssystem"},
       {"LS  A · C · D", "LS  A · C · D", "LS  A · C · D"},
       {},
       {},
       {Command(ecLimitButtonA, "press"), Command(ecLimitButtonC, "press"),
        Command(ecLimitButtonD, "press")}},
      Passive("pressuriser", "primary", "vessel",
              {"Kompenzátor objemu", "Pressuriser", "Druckhalter"}, {"KO", "KO", "KO"},
              {{"level", {"LevelKO"}}}, {"PressurePO", "LevelKO", "TempKO"}),
      Valve("feedvalve", "secondary", {"Napájecí ventil", "Feedwater valve", "Speisewasserventil"},
            {"napáj. ventil", "feed valve", "SW-Ventil"}, Position(vlFeedwater), Mode(vlFeedwater),
            ecFeedwaterValve, {"FlowNv", "LevelPG"}),
      Pumps("feedpumps", "secondary",
            {"Napájecí čerpadla", "Feedwater pumps", "Speisewasserpumpen"}, {"NČ", "FWP", "SWP"}, 1,
            kFeedPumps, ecFeedPumpStart, ecFeedPumpStop, {"FlowNv"}),
      Pumps("condpumps", "secondary",
            {"Kondenzátní čerpadla", "Condensate pumps", "Kondensatpumpen"}, {"KČ", "CP", "KP"}, 2,
            kCondensatePumps, ecCondensatePumpStart, ecCondensatePumpStop, {"FlowKond"}),
      Valve("condvalve", "secondary",
            {"Ventil kondenzátu do NN", "Condensate valve to feedwater tank",
             "Kondensatventil zum Speisewasserbehälter"},
            {"kond. do NN", "cond. valve", "Kond.-Ventil"}, Position(vlCondensateToNN),
            Mode(vlCondensateToNN), ecCondensateToNN, {"LevelNN"}),
      Valve("secdischarge", "secondary",
            {"Odpouštění SO", "Secondary discharge valve", "Sekundär-Ablassventil"},
            {"odp. SO", "sec. discharge", "Sek.-Ablass"}, Position(vlDischargeKond),
            Mode(vlDischargeKond), ecDischargeKond, {"FlowKondDrain", "LevelKond"}),
      Valve("secmakeup", "secondary",
            {"Doplňování SO", "Secondary make-up valve", "Sekundär-Einspeiseventil"},
            {"dopl. SO", "sec. make-up", "Sek.-Einsp."}, Position(vlMakeupKond), Mode(vlMakeupKond),
            ecMakeupKond, {"FlowKondMakeup", "LevelKond"}),
      UpDown("lpheater", "secondary",
             {"Pára do NTO", "Low-pressure heater steam", "ND-Vorwärmer Dampf"},
             {"NTO", "NTO", "NTO"}, Position(vlSteamNTO), ecSteamNTOUp, ecSteamNTODown,
             {"FlowNTOSteam", "TempNTO"}),
      UpDown("hpheater", "secondary",
             {"Pára do VTO", "High-pressure heater steam", "HD-Vorwärmer Dampf"},
             {"VTO", "VTO", "VTO"}, Position(vlSteamVTO), ecSteamVTOUp, ecSteamVTODown,
             {"FlowVTOSteam", "TempVTO"}),
      UpDown("tanksteam", "secondary",
             {"Pára do NN", "Feedwater tank steam", "Speisewasserbehälter Dampf"},
             {"pára NN", "tank steam", "SWB-Dampf"}, Position(vlSteamNN), ecSteamNNUp,
             ecSteamNNDown, {"FlowNNSteam", "TempNN"}),
      Valve("dumpcond", "secondary",
            {"PSK – přepouštění do kondenzátoru", "Steam dump to condenser",
             "Dampfumleitung Kondensator"},
            {"PSK", "PSK", "PSK"}, ControlLineName("SteamRegulatorPosition", 0),
            ControlLineName("SteamRegulatorModeText"), ecSteamDumpCond, {"FlowPSK", "PressureHPK"}),
      Valve("dumpatm", "secondary",
            {"PSA – přepouštění do atmosféry", "Steam dump to atmosphere",
             "Dampfabblasen Atmosphäre"},
            {"PSA → atm", "PSA → atm", "PSA → atm"}, Position(vlSteamDumpAtm), Mode(vlSteamDumpAtm),
            ecSteamDumpAtm, {"FlowPSA", "PressureHPK"}),
      Passive("steamgen", "secondary", "vessel",
              {"Parogenerátor", "Steam generator", "Dampferzeuger"}, {"PG", "PG", "PG"},
              {{"level", {"LevelPG"}}}, {"LevelPG", "TempPG", "FlowSteamPG"}),
      Passive("condenser", "secondary", "vessel", {"Kondenzátor", "Condenser", "Kondensator"},
              {"Kondenzátor", "Condenser", "Kondensator"}, {{"level", {"LevelKond"}}},
              {"PressureKond", "LevelKond", "TempKond"}),
      Passive("feedtank", "secondary", "vessel",
              {"Napájecí nádrž", "Feedwater tank", "Speisewasserbehälter"}, {"NN", "NN", "NN"},
              {{"level", {"LevelNN"}}}, {"LevelNN", "TempNN"}),
      {"stopvalves",
       "turbine",
       "stopvalves",
       {"Rychlozávěrné ventily", "Turbine stop valves", "Schnellschlussventile"},
       {"RZV", "stop v.", "SSV"},
       {{"state", {"StopValvesOpen"}}},
       {},
       {Command(ecOpenStopValves, "open", "StopValvesOpen"),
        Command(ecCloseStopValves, "close", "StopValvesOpen")}},
      Turbine(),
      {"breaker",
       "turbine",
       "breaker",
       {"Generátorový vypínač", "Generator breaker", "Generatorschalter"},
       {"vypínač", "breaker", "Schalter"},
       {{"state", {"BreakerClosed"}}},
       {"SpeedTG", "PowerElNet", "HouseLoad"},
       {{ecCloseBreaker, "close", "BreakerClosed", {}, {kMsgConnectionRefused}},
        Command(ecOpenBreaker, "open", "BreakerClosed")}},
      Passive("generator", "turbine", "generator", {"Generátor", "Generator", "Generator"},
              {"G", "G", "G"}, {}, {"SpeedTG", "PowerTG"}),
      Passive("grid", "turbine", "grid", {"Elektrická síť", "Power grid", "Stromnetz"},
              {"síť", "grid", "Netz"}, {}, {"PowerElNet", "HouseLoad"}),
      Pumps("cwpumps", "cooling",
            {"Čerpadla chladicí vody", "Cooling water pumps", "Kühlwasserpumpen"},
            {"ČCHV", "CWP", "KWP"}, 3, kCoolingPumps, ecCoolingPumpStart, ecCoolingPumpStop,
            {"FlowCoolingWater", "TempCWIn", "TempCWOut"}),
      UpDown("outdoor", "cooling", {"Venkovní teplota", "Outdoor temperature", "Außentemperatur"},
             {"venku", "outdoor", "außen"}, "AmbientTemp", ecAmbientUp, ecAmbientDown,
             {"TempCWMean"}),
  };
}

}  // namespace

const std::vector<TEquipment>& AllEquipment() {
  static const std::vector<TEquipment> equipment = Table();
  return equipment;
}

}  // namespace vormel

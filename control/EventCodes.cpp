#include "control/EventCodes.h"

#include <algorithm>

namespace vormel {
namespace {

struct TCodeRow {
  std::uint16_t Code;
  const char* Name;
  const char* Description;
};

// The operator's single commands.
constexpr TCodeRow kSingles[] = {
    {ecReactorModeManual, "ReactorModeManual", "reactor mode Manual"},
    {ecReactorModePower, "ReactorModePower", "reactor mode Power"},
    {ecReactorModePressure, "ReactorModePressure", "reactor mode Pressure (main steam)"},
    {ecReactorModeTemperature, "ReactorModeTemperature", "reactor mode Temperature (mean primary)"},
    {ecRodsOut, "RodsOut", "rods one step out (reactor mode Manual only)"},
    {ecRodsIn, "RodsIn", "rods one step in (reactor mode Manual only)"},
    {ecTurbineModeManual, "TurbineModeManual", "turbine mode Manual"},
    {ecTurbineModePower, "TurbineModePower", "turbine mode Power"},
    {ecTurbineModePressure, "TurbineModePressure", "turbine mode Pressure"},
    {ecRcpStart, "StartMainCoolantPump", "start one main coolant pump"},
    {ecRcpStop, "StopMainCoolantPump", "stop one main coolant pump"},
    {ecBoricAcidUp, "BoricAcidValveUp", "boric acid valve one step up"},
    {ecBoricAcidDown, "BoricAcidValveDown", "boric acid valve one step down"},
    {ecCleanCondensateUp, "CleanCondensateValveUp", "clean condensate valve one step up"},
    {ecCleanCondensateDown, "CleanCondensateValveDown", "clean condensate valve one step down"},
    {ecLimitButtonA, "LimitationButtonA", "limitation system button A"},
    {ecLimitButtonC, "LimitationButtonC", "limitation system button C"},
    {ecLimitButtonD, "LimitationButtonD", "limitation system button D (ends the run)"},
    {ecFeedPumpStart, "StartFeedwaterPump", "start one feedwater pump"},
    {ecFeedPumpStop, "StopFeedwaterPump", "stop one feedwater pump"},
    {ecCondensatePumpStart, "StartCondensatePump", "start one condensate pump"},
    {ecCondensatePumpStop, "StopCondensatePump", "stop one condensate pump"},
    {ecTurbineValveUp, "TurbineValveUp", "turbine control valve one step up (manual)"},
    {ecTurbineValveDown, "TurbineValveDown", "turbine control valve one step down (manual)"},
    {ecSteamNTOUp, "LowPressureHeaterSteamUp", "low-pressure heater steam valve one step up"},
    {ecSteamNTODown, "LowPressureHeaterSteamDown", "low-pressure heater steam valve one step down"},
    {ecSteamVTOUp, "HighPressureHeaterSteamUp", "high-pressure heater steam valve one step up"},
    {ecSteamVTODown, "HighPressureHeaterSteamDown",
     "high-pressure heater steam valve one step down"},
    {ecSteamNNUp, "FeedwaterTankSteamUp", "feedwater tank steam valve one step up"},
    {ecSteamNNDown, "FeedwaterTankSteamDown", "feedwater tank steam valve one step down"},
    {ecOpenStopValves, "OpenStopValves", "open the turbine stop valves"},
    {ecProtectionButton, "TurbineProtectionButton",
     "turbogenerator protection button (trips the turbine)"},
    {ecCloseStopValves, "CloseStopValves", "close the turbine stop valves"},
    {ecCloseBreaker, "CloseBreaker", "close the generator breaker (only at 2970..3030 rpm)"},
    {ecOpenBreaker, "OpenBreaker", "open the generator breaker"},
    {ecCoolingPumpStart, "StartCoolingWaterPump", "start one cooling water pump"},
    {ecCoolingPumpStop, "StopCoolingWaterPump", "stop one cooling water pump"},
    {ecAmbientUp, "OutdoorTemperatureUp", "outdoor temperature one degree up (to 30 degC)"},
    {ecAmbientDown, "OutdoorTemperatureDown", "outdoor temperature one degree down (to -20 degC)"},
};

// The mode groups: four codes from the base, see TModeCommand.
constexpr TCodeRow kModeGroups[] = {
    {ecSprays, "Sprays", "pressuriser sprays"},
    {ecHeaters, "Heaters", "pressuriser heaters"},
    {ecMakeupPO, "PrimaryMakeupValve", "primary make-up valve"},
    {ecDischargePO, "PrimaryDischargeValve", "primary discharge valve"},
    {ecFeedwaterValve, "FeedwaterValve", "feedwater valve"},
    {ecCondensateToNN, "CondensateValve", "condensate valve to the feedwater tank"},
    {ecDischargeKond, "SecondaryDischargeValve", "secondary discharge valve"},
    {ecMakeupKond, "SecondaryMakeupValve", "secondary make-up valve"},
    {ecSteamDumpCond, "SteamDumpToCondenser", "steam dump to the condenser"},
    {ecSteamDumpAtm, "SteamDumpToAtmosphere", "steam dump to the atmosphere"},
};

struct TModeRow {
  TModeCommand Offset;
  const char* Name;
  const char* Description;
};

constexpr TModeRow kModes[] = {
    {mcAutomatic, "Automatic", "automatic"},
    {mcManual, "Manual", "manual"},
    {mcUp, "Up", "one step up (manual)"},
    {mcDown, "Down", "one step down (manual)"},
};

}  // namespace

std::vector<TCommandInfo> OperatorEventCodes() {
  std::vector<TCommandInfo> commands;
  for (const TCodeRow& row : kSingles)
    commands.push_back({row.Code, row.Name, row.Description});
  for (const TCodeRow& group : kModeGroups) {
    for (const TModeRow& mode : kModes) {
      commands.push_back({static_cast<std::uint16_t>(group.Code + mode.Offset),
                          std::string(group.Name) + mode.Name,
                          std::string(group.Description) + ": " + mode.Description});
    }
  }
  std::sort(commands.begin(), commands.end(),
            [](const TCommandInfo& a, const TCommandInfo& b) { return a.Code < b.Code; });
  return commands;
}

}  // namespace vormel

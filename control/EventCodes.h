// The catalogue of plant event codes: the numbers an operator pokes after "CMD" (below
// 10000) and the ones the limitation system, the turbine protections and the coordinator put
// on the event calendar themselves. What each means to a front end, in three languages, is in
// publication/Commands.cpp. Abbreviations: docs/glossary.md.
#pragma once

#include <cstdint>

namespace vormel {

enum TEventCode : std::uint16_t {
  ecCancelled = 0,  // a calendar entry that was cancelled

  ecReactorModeManual = 1000,
  ecReactorModePower = 1002,
  ecReactorModePressure = 1003,
  ecReactorModeTemperature = 1004,
  ecRodsOut = 1005,             // one step out, reactor mode Manual only
  ecRodsIn = 1006,              // one step in, reactor mode Manual only
  ecInsertCurrentGroup = 1007,  // limitation group C: the current rod group fully in
  ecInsertAllGroups = 1008,     // limitation group D: every rod group fully in
  ecInsertOneStep = 1009,       // limitation group A: one step in
  ecTurbineModeManual = 1010,
  ecTurbineModePower = 1011,
  ecTurbineModePressure = 1012,
  ecRcpStart = 1020,  // main coolant pumps: start one; + 1 stops one
  ecRcpStop = 1021,
  ecSprays = 1030,    // pressuriser sprays: a mode group (TModeCommand)
  ecHeaters = 1040,   // pressuriser heaters: a mode group
  ecMakeupPO = 1050,  // primary make-up valve: a mode group
  ecBoricAcidUp = 1054,
  ecBoricAcidDown = 1055,
  ecCleanCondensateUp = 1056,
  ecCleanCondensateDown = 1057,
  ecDischargePO = 1060,  // primary discharge valve: a mode group
  ecLimitButtonA = 1070,
  ecLimitButtonC = 1072,
  ecLimitButtonD = 1073,

  ecFeedPumpStart = 2000,
  ecFeedPumpStop = 2001,
  ecCondensatePumpStart = 2010,
  ecCondensatePumpStop = 2011,
  ecFeedwaterValve = 2020,  // a mode group
  ecCondensateToNN = 2030,  // condensate valve into the feedwater tank: a mode group
  ecDischargeKond = 2040,   // condensate discharge valve: a mode group
  ecMakeupKond = 2050,      // condenser make-up valve: a mode group
  ecSteamDumpCond = 2060,   // steam dump to the condenser: a mode group
  ecTurbineValveUp = 2070,
  ecTurbineValveDown = 2071,
  ecSteamNTOUp = 2080,
  ecSteamNTODown = 2081,
  ecSteamVTOUp = 2090,
  ecSteamVTODown = 2091,
  ecSteamNNUp = 2100,
  ecSteamNNDown = 2101,
  ecOpenStopValves = 2110,
  ecProtectionButton = 2111,  // turbogenerator protection button: trips the turbine
  ecCloseStopValves = 2112,
  ecCloseBreaker = 2120,
  ecOpenBreaker = 2121,
  ecSteamDumpAtm = 2130,  // steam dump to the atmosphere: a mode group

  ecCoolingPumpStart = 3000,
  ecCoolingPumpStop = 3001,
  ecAmbientUp = 3010,
  ecAmbientDown = 3011,
};

// A mode group of a positioner or a step control takes four codes from its base code.
enum TModeCommand : std::uint8_t { mcAutomatic = 0, mcManual = 1, mcUp = 2, mcDown = 3 };

}  // namespace vormel

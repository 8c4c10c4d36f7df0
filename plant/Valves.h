// The catalogue of the plant's sixteen valve positioners (the slots of
// TPlantState::Regulators) and of its two step controls, and the input bands the level and
// steam-pressure positioners hold. Abbreviations: docs/glossary.md.
#pragma once

#include <cstdint>

#include "core/Types.h"

namespace vormel {

// Slots of TPlantState::Regulators; the control block publishes them in this order, each
// under its kValveNames entry below. A comment adds only what that text does not say.
enum TValve : std::uint8_t {
  vlMakeupPO = 0,         // holds the pressuriser level (LevelKO)
  vlDischargePO = 1,      // the letdown; holds the pressuriser level (LevelKO)
  vlFeedwater = 2,        // to the steam generators; holds LevelPG
  vlCondensateToNN = 3,   // holds LevelNN
  vlMakeupKond = 4,       // the condenser's make-up; holds LevelKond
  vlDischargeKond = 5,    // the condensate discharge; holds LevelKond
  vlCleanCondensate = 6,  // of the primary make-up; manual
  vlBoricAcid = 7,        // of the primary make-up; manual
  vlReactorPower = 8,     // set up at the start, nothing reads it
  vlSpare9 = 9,           // kept so that the published positions keep their lines
  vlSpare10 = 10,         // kept for the same reason
  vlTurbinePower = 11,    // the turbine valve in turbine mode Power; holds PowerTG
  vlSteamNTO = 12,        // manual
  vlSteamVTO = 13,        // manual
  vlSteamNN = 14,         // manual
  vlSteamDumpAtm = 15,    // PSA; holds PressureHPK
  kValveCount = 16,
};

// What each slot is, in the control block's line descriptions.
inline constexpr const char* kValveNames[kValveCount] = {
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

// Slots of TPlantState::StepControls.
enum TStepControlSlot : std::uint8_t {
  scSprays = 0,   // pressuriser sprays, steps 1..3
  scHeaters = 1,  // pressuriser heaters, steps 1..5
};

// The input band of a positioner: the valve moves while its quantity is outside Low..High,
// and Start is the input it starts from (its set-point).
struct TValveBand {
  Extended Low;
  Extended High;
  Extended Start;
};

inline constexpr TValveBand kBandMakeupPO{8.57L, 8.77L, 8.67L};        // LevelKO, m
inline constexpr TValveBand kBandDischargePO{8.77L, 8.97L, 8.87L};     // LevelKO, m
inline constexpr TValveBand kBandFeedwater{2.45L, 2.65L, 2.55L};       // LevelPG, m
inline constexpr TValveBand kBandCondensateToNN{2.45L, 2.65L, 2.55L};  // LevelNN, m
inline constexpr TValveBand kBandMakeupKond{0.7L, 0.8L, 0.8L};         // LevelKond, m
inline constexpr TValveBand kBandDischargeKond{0.8L, 0.9L, 0.8L};      // LevelKond, m

// Main steam pressure (HPK) set-points, Pa: the nominal pressure, where the two steam dumps
// and the turbine valve act around it.
inline constexpr Extended kSteamPressureNominal = 6300000;
inline constexpr Extended kSteamDumpCondOffset = 300000;  // condenser dump set-point above nominal
inline constexpr Extended kSteamDumpAtmOffset = 700000;   // atmosphere dump centre above nominal
inline constexpr Extended kSteamDumpHalfBand = 100000;    // both dumps: band either side
inline constexpr Extended kTurbineValveBandBelow = 100000;  // turbine valve band below nominal
inline constexpr Extended kTurbineValveBandAbove = 50000;   // turbine valve band above nominal

}  // namespace vormel

// The catalogue of the plant's sixteen valve positioners (the slots of
// TPlantState::Regulators) and of its two step controls, and the input bands the level and
// steam-pressure positioners hold. Abbreviations: docs/glossary.md.
#pragma once

#include <cstdint>

#include "core/Types.h"

namespace vormel {

// Slots of TPlantState::Regulators; the control block publishes them in this order.
enum TValve : std::uint8_t {
  vlMakeupPO = 0,         // primary make-up valve; holds the pressuriser level (LevelKO)
  vlDischargePO = 1,      // primary discharge (letdown) valve; holds the pressuriser level
  vlFeedwater = 2,        // feedwater valve to the steam generators; holds LevelPG
  vlCondensateToNN = 3,   // condensate valve into the feedwater tank; holds LevelNN
  vlMakeupKond = 4,       // condenser make-up valve; holds LevelKond
  vlDischargeKond = 5,    // condensate discharge valve; holds LevelKond
  vlCleanCondensate = 6,  // clean condensate valve of the primary make-up (manual)
  vlBoricAcid = 7,        // boric acid valve of the primary make-up (manual)
  vlReactorPower = 8,     // reactor power positioner; set up at the start, nothing reads it
  vlSpare9 = 9,           // unused slot, kept so that the published positions keep their lines
  vlSpare10 = 10,         // unused slot, kept for the same reason
  vlTurbinePower = 11,    // turbine valve positioner of turbine mode Power; holds PowerTG
  vlSteamNTO = 12,        // heating-steam valve of the low-pressure heater (manual)
  vlSteamVTO = 13,        // heating-steam valve of the high-pressure heater (manual)
  vlSteamNN = 14,         // heating-steam valve of the feedwater tank (manual)
  vlSteamDumpAtm = 15,    // steam dump to the atmosphere (PSA); holds PressureHPK
  kValveCount = 16,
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

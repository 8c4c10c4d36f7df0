#include "plant/ModelRange.h"

#include <cstdio>
#include <limits>

#include "plant/PlantConstants.h"
#include "plant/SaturationTable.h"

namespace vormel {
namespace {

constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();

// The saturation table runs from its first entry (0 degC) to its last (370 degC); outside it
// every property is an extrapolation along an end segment.
constexpr Extended kTableLow = 0;                                // degC
constexpr Extended kTableHigh = 10.0L * saturation::kLastEntry;  // degC

// Primary pressure: the pressuriser's saturation pressure. Below 0.1 MPa the pressuriser holds
// no more than atmospheric steam; above 20 MPa it nears the table's end (21 MPa at 370 degC).
constexpr Extended kPressurePOLow = 0.1e6L;  // Pa
constexpr Extended kPressurePOHigh = 20e6L;  // Pa

// The pressuriser is a 79 m3 cylinder of 3 m diameter: full at 79 / (pi 1.5^2) = 11.18 m.
constexpr Extended kPressuriserHeight =
    kPressuriserVolume * 4 / (kPi * kPressuriserDiameter * kPressuriserDiameter);  // m
// The steam generators' water level is measured in horizontal shells of 4 m inner diameter;
// the level equation divides the water volume by their plan area and knows no top, so the top
// of the shell is the bound.
constexpr Extended kSteamGeneratorHeight = 4;  // m

// A minimal positive mass: "at or below 0" is outside.
constexpr Extended kPositive = std::numeric_limits<Extended>::denorm_min();

struct TBound {
  const char* Quantity;
  Extended TPlantVariables::*Field;
  Extended Low;      // inclusive
  Extended High;     // inclusive
  Extended Scale;    // the value is published divided by it,
  const char* Unit;  // in this unit
};

constexpr TBound kBounds[] = {
    {"PressurePO", &TPlantVariables::PressurePO, kPressurePOLow, kPressurePOHigh, 1e6L, "MPa"},
    {"LevelKO", &TPlantVariables::LevelKO, 0, kPressuriserHeight, 1, "m"},
    {"LevelPG", &TPlantVariables::LevelPG, 0, kSteamGeneratorHeight, 1, "m"},
    {"CoolantMassPO", &TPlantVariables::CoolantMassPO, kPositive, kInfinity, 1, "kg"},
    {"MassKO", &TPlantVariables::MassKO, kPositive, kInfinity, 1, "kg"},
    {"WaterMassKO", &TPlantVariables::WaterMassKO, kPositive, kInfinity, 1, "kg"},
    {"MassPG", &TPlantVariables::MassPG, kPositive, kInfinity, 1, "kg"},
    {"MassNN", &TPlantVariables::MassNN, kPositive, kInfinity, 1, "kg"},
    {"MassKond", &TPlantVariables::MassKond, kPositive, kInfinity, 1, "kg"},
    // Every temperature that enters the saturation table.
    {"TempKO", &TPlantVariables::TempKO, kTableLow, kTableHigh, 1, "°C"},
    {"MeanTempPO", &TPlantVariables::MeanTempPO, kTableLow, kTableHigh, 1, "°C"},
    {"ColdLegTemp", &TPlantVariables::ColdLegTemp, kTableLow, kTableHigh, 1, "°C"},
    {"HotLegTemp", &TPlantVariables::HotLegTemp, kTableLow, kTableHigh, 1, "°C"},
    {"MeanTempPG", &TPlantVariables::MeanTempPG, kTableLow, kTableHigh, 1, "°C"},
    {"TempPG", &TPlantVariables::TempPG, kTableLow, kTableHigh, 1, "°C"},
    {"TempKond", &TPlantVariables::TempKond, kTableLow, kTableHigh, 1, "°C"},
    {"TempNTO", &TPlantVariables::TempNTO, kTableLow, kTableHigh, 1, "°C"},
    {"TempNN", &TPlantVariables::TempNN, kTableLow, kTableHigh, 1, "°C"},
    {"TempVTO", &TPlantVariables::TempVTO, kTableLow, kTableHigh, 1, "°C"},
    {"TempCWMean", &TPlantVariables::TempCWMean, kTableLow, kTableHigh, 1, "°C"},
};

}  // namespace

std::optional<TRangeBreach> FindRangeBreach(const TPlantVariables& p) {
  for (const TBound& bound : kBounds) {
    const Extended value = p.*bound.Field;
    // Written so that NaN is outside too.
    if (!(value >= bound.Low && value <= bound.High)) {
      return TRangeBreach{bound.Quantity, value, bound.Scale, bound.Unit};
    }
  }
  return std::nullopt;
}

std::string RangeBreachValue(const TRangeBreach& breach) {
  char value[40];
  std::snprintf(value, sizeof value, "%.6g", static_cast<double>(breach.Value / breach.Scale));
  return std::string(value) + " " + breach.Unit;
}

std::string RangeBreachText(const TRangeBreach& breach) {
  return std::string("Model range exceeded: ") + breach.Quantity + " = " + RangeBreachValue(breach);
}

}  // namespace vormel

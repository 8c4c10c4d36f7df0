#include "publication/Systems.h"

namespace vormel {
namespace {

constexpr const char* kPowers[] = {"ReactorPower", "CoreThermalPower", "PowerElNet"};
constexpr const char* kPressures[] = {"PressurePO", "PressureHPK"};
constexpr const char* kPrimaryPressure[] = {"PressurePO"};
constexpr const char* kSteamPressure[] = {"PressureHPK"};
constexpr const char* kLevels[] = {"LevelKO", "LevelPG"};
constexpr const char* kPrimaryTemperatures[] = {"MeanTempPO", "HotLegTemp", "ColdLegTemp"};
constexpr const char* kCoolingTemperatures[] = {"TempCWIn", "TempCWOut", "AmbientTemp"};

constexpr TTrendGroup kTrendGroups[] = {
    {"power", {"Výkon", "Power", "Leistung"}, kPowers},
    {"pressure", {"Tlak", "Pressure", "Druck"}, kPressures},
    {"primary", {"Tlak PO", "Primary pressure", "Primärdruck"}, kPrimaryPressure},
    {"secondary", {"Tlak páry", "Steam pressure", "Dampfdruck"}, kSteamPressure},
    {"levels", {"Hladiny", "Levels", "Füllstände"}, kLevels},
    {"temperature",
     {"Teploty PO", "Primary temperatures", "Primärtemperaturen"},
     kPrimaryTemperatures},
    {"cooling", {"Chladicí voda", "Cooling water", "Kühlwasser"}, kCoolingTemperatures},
};

constexpr const char* kPrimaryTrends[] = {"power", "primary"};
constexpr const char* kSecondaryTrends[] = {"secondary", "levels"};
constexpr const char* kTurbineTrends[] = {"power", "secondary"};
constexpr const char* kCoolingTrends[] = {"cooling"};

constexpr TSystem kSystems[] = {
    {"primary", {"Primární okruh", "Primary circuit", "Primärkreis"}, kPrimaryTrends},
    {"secondary", {"Sekundární okruh", "Secondary circuit", "Sekundärkreis"}, kSecondaryTrends},
    {"turbine",
     {"Turbína a elektro", "Turbine and electrical", "Turbine und Elektro"},
     kTurbineTrends},
    {"cooling", {"Chladicí voda", "Cooling water", "Kühlwasser"}, kCoolingTrends},
};

constexpr const char* kKeyQuantities[] = {
    "ReactorPower", "PressurePO",  "LevelKO", "MeanTempPO", "HotLegTemp",
    "LevelPG",      "PressureHPK", "SpeedTG", "PowerElNet", "PressureKond",
};

}  // namespace

std::span<const TTrendGroup> TrendGroups() {
  return kTrendGroups;
}
std::span<const TSystem> Systems() {
  return kSystems;
}
std::span<const char* const> KeyQuantities() {
  return kKeyQuantities;
}

}  // namespace vormel

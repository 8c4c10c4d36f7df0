#include "publication/Quantities.h"

#include <stdexcept>

#include "control/LimitSystem.h"
#include "control/OchranyTG.h"
#include "control/RegulatorSteps.h"
#include "control/Valves.h"
#include "plant/PlantConstants.h"
#include "publication/CircuitBlocks.h"

namespace vormel {
namespace {

constexpr const char* kMaxPowerByRunningRcp = "MaxPowerByRunningRcp";
constexpr const char* kLegTemperatures[] = {"ColdLegTemp", "HotLegTemp"};
constexpr const char* kCoolantPumps[] = {"PumpsRunning0"};

constexpr TDerivedQuantity kDerived[] = {
    {"MeanTempPO",
     "degC",
     1,
     {{"Stř. teplota PO", "Mean prim. temp.", "Mittl. Primärtemp."},
      {"střední", "mean", "mittel"},
      "t",
      {"Střední teplota primárního okruhu: (studená + horká větev) / 2",
       "Mean primary temperature: (cold leg + hot leg) / 2",
       "Mittlere Primärtemperatur: (kalter + heißer Strang) / 2"}},
     {260, 350},
     kLegTemperatures,
     0.5},
    {kMaxPowerByRunningRcp,
     "MW",
     0,
     {{"Výkon dle HCČ", "Power allowed by MCPs", "Leistung nach HKP"},
      {"dle HCČ", "by MCPs", "nach HKP"},
      "N",
      {"Výkon reaktoru, který dovolují běžící hlavní cirkulační čerpadla",
       "Reactor power the running main coolant pumps allow",
       "Reaktorleistung, die die laufenden Hauptkühlmittelpumpen zulassen"}},
     {0, 3600},
     kCoolantPumps,
     static_cast<double>(kPowerPerPump / circuit_lines::kMega)},
};

constexpr TUnit kUnits[] = {
    {"MW", {"MW", "MW", "MW"}},
    {"kW", {"kW", "kW", "kW"}},
    {"MPa", {"MPa", "MPa", "MPa"}},
    {"kPa", {"kPa", "kPa", "kPa"}},
    {"m", {"m", "m", "m"}},
    {"degC", {"°C", "°C", "°C"}},
    {"kg/s", {"kg/s", "kg/s", "kg/s"}},
    {"0.2 kg/s", {"× 0.2 kg/s", "× 0.2 kg/s", "× 0.2 kg/s"}},
    {"%", {"%", "%", "%"}},
    {"s", {"s", "s", "s"}},
    {"g/kg", {"g/kg", "g/kg", "g/kg"}},
    {"rpm", {"ot/min", "rpm", "U/min"}},
    {"ms", {"ms", "ms", "ms"}},
};

// The divisor from the plant's unit (SI) to the unit of the quantity's published text.
double ScaleOf(const std::string& name) {
  for (const std::span<const TCircuitLine> table :
       {TPoIntf::kLines, TSoIntf::kLines, TToIntf::kLines}) {
    const std::size_t row = LineIndex(table, name);
    if (row < table.size()) return static_cast<double>(table[row].Scale);
  }
  throw std::logic_error("no published line " + name);
}

// A band from the plant's units to the published text's.
TBand Published(TBand band) {
  const double scale = ScaleOf(band.Quantity);
  if (band.SetPoint) *band.SetPoint /= scale;
  band.Low /= scale;
  band.High /= scale;
  return band;
}

TBand ValveBand(const char* quantity, const TValveBand& band, const char* heldBy,
                TTexts description) {
  return {quantity,
          static_cast<double>(band.Start),
          static_cast<double>(band.Low),
          static_cast<double>(band.High),
          {heldBy},
          description};
}

// A band around a set-point of the main steam pressure.
TBand SteamBand(Extended setPoint, Extended below, Extended above, const char* heldBy,
                TTexts description) {
  return {"PressureHPK",
          static_cast<double>(setPoint),
          static_cast<double>(setPoint - below),
          static_cast<double>(setPoint + above),
          {heldBy},
          description};
}

// A limit from the control tables' threshold, in the published text's unit.
TLimit FixedLimit(const TWatchedLimit& limit) {
  const TThreshold& threshold = limit.Threshold;
  return {limit.Kind,
          limit.Number,
          limit.Group,
          threshold.Quantity,
          static_cast<double>(threshold.Limit) / ScaleOf(threshold.Quantity),
          "",
          0,
          threshold.Direction(),
          static_cast<double>(limit.Delay),
          limit.Message};
}

// A limitation cause that acts at a share above the power the coolant pumps allow.
TLimit PumpPowerLimit(const TPrvoPricina& cause, Extended share) {
  return {"limitation",
          cause.Id,
          kLimitGroupLetters[cause.Group],
          "ReactorPower",
          std::nullopt,
          kMaxPowerByRunningRcp,
          static_cast<double>(share),
          "high",
          static_cast<double>(cause.Delay),
          kMsgLimitationHeader + cause.Id};
}

}  // namespace

std::span<const TDerivedQuantity> DerivedQuantities() {
  return kDerived;
}

std::vector<TBand> Bands() {
  const Extended heaterSetPoint = (kHeaterOn[1] + kHeaterOff[2]) / 2;
  const std::vector<TBand> bands = {
      {"PressurePO",
       static_cast<double>(heaterSetPoint),
       static_cast<double>(kHeaterOn[1]),
       static_cast<double>(kSprayOn[1]),
       {"heaters", "sprays"},
       {"ohříváky KO (stupeň navíc pod dolní mezí) a vstřik (stupeň navíc nad horní mezí); "
        "žádaná hodnota je střed spínání prvního stupně ohříváků",
        "pressuriser heaters (a step up below low) and sprays (a step up above high); the "
        "set-point is the middle of the heaters' first step's switching band",
        "Druckhalter-Heizer (eine Stufe mehr unter der unteren Grenze) und Sprühung (eine Stufe "
        "mehr über der oberen); der Sollwert ist die Mitte des Schaltbands der ersten "
        "Heizerstufe"}},
      ValveBand("LevelKO", kBandMakeupPO, "makeup",
                {"ventil doplňování PO", "primary make-up valve", "Primär-Einspeiseventil"}),
      ValveBand("LevelKO", kBandDischargePO, "letdown",
                {"ventil odpouštění PO", "primary discharge valve", "Primär-Ablassventil"}),
      ValveBand("LevelPG", kBandFeedwater, "feedvalve",
                {"napájecí ventil", "feedwater valve", "Speisewasserventil"}),
      ValveBand("LevelNN", kBandCondensateToNN, "condvalve",
                {"ventil kondenzátu do NN", "condensate valve to the feedwater tank",
                 "Kondensatventil zum Speisewasserbehälter"}),
      ValveBand("LevelKond", kBandMakeupKond, "secmakeup",
                {"ventil doplňování SO", "secondary make-up valve", "Sekundär-Einspeiseventil"}),
      ValveBand("LevelKond", kBandDischargeKond, "secdischarge",
                {"ventil odpouštění SO", "secondary discharge valve", "Sekundär-Ablassventil"}),
      SteamBand(kSteamPressureNominal, kTurbineValveBandBelow, kTurbineValveBandAbove, "turbine",
                {"ventil turbíny (v režimu turbíny Tlak)", "turbine valve (turbine mode Pressure)",
                 "Turbinenventil (in Turbinenbetriebsart Druck)"}),
      SteamBand(kSteamPressureNominal + kSteamDumpCondOffset, kSteamDumpHalfBand,
                kSteamDumpHalfBand, "dumpcond",
                {"přepouštění do kondenzátoru", "steam dump to the condenser",
                 "Dampfumleitung zum Kondensator"}),
      SteamBand(kSteamPressureNominal + kSteamDumpAtmOffset, kSteamDumpHalfBand,
                kSteamDumpHalfBand, "dumpatm",
                {"přepouštění do atmosféry", "steam dump to the atmosphere",
                 "Dampfabblasen in die Atmosphäre"}),
  };
  std::vector<TBand> published;
  for (const TBand& band : bands)
    published.push_back(Published(band));
  return published;
}

std::vector<TLimit> Limits() {
  std::vector<TLimit> limits;
  const TLimitSystem causes;
  limits.push_back(PumpPowerLimit(causes.Causes[lcMaxPowerByRcp], kMaxPowerByRcpShare));
  limits.push_back(PumpPowerLimit(causes.Causes[lcHighPowerByRcp], kHighPowerByRcpShare));
  for (const TWatchedLimit& limit : LimitationThresholds())
    limits.push_back(FixedLimit(limit));
  for (const TWatchedLimit& limit : ProtectionThresholds())
    limits.push_back(FixedLimit(limit));
  return limits;
}

std::span<const TUnit> Units() {
  return kUnits;
}

}  // namespace vormel

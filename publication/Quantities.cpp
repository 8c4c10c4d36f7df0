#include "publication/Quantities.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "control/EventEffects.h"
#include "control/LimitSystem.h"
#include "control/OchranyTG.h"
#include "control/RegulatorSteps.h"
#include "plant/InitialState.h"
#include "plant/PlantConstants.h"
#include "plant/SecondaryCircuit.h"
#include "plant/Valves.h"
#include "publication/CircuitBlocks.h"

namespace vormel {
namespace {

constexpr const char* kMaxPowerByRunningRcp = "MaxPowerByRunningRcp";
constexpr const char* kLegTemperatures[] = {"ColdLegTemp", "HotLegTemp"};
constexpr const char* kCoolantPumps[] = {"PumpsRunning0"};
constexpr const char* kPressuriserAndHotLeg[] = {"TempKO", "HotLegTemp"};
constexpr double kDifference[] = {1, -1};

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
    {"SubcoolingMargin",
     "K",
     1,
     {{"Rezerva do varu", "Subcooling margin", "Unterkühlungsabstand"},
      {"rezerva", "margin", "Abstand"},
      "Δt",
      {"Rezerva horké větve do varu: teplota v KO − teplota horké větve",
       "The hot leg's margin to boiling: pressuriser temperature − hot leg temperature",
       "Abstand des heißen Strangs zum Sieden: DH-Temperatur − Temperatur im heißen Strang"}},
     {0, 60},
     kPressuriserAndHotLeg,
     1,
     kDifference},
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
    {"K", {"K", "K", "K"}},
};

// Where a front end starts to show a value near a limit: this share of the way from the edge
// of the quantity's normal operation to the limit.
constexpr double kNearFrom = 0.5;

// The power mode withdraws rods only while the power is below MaxPowerByRunningRcp (control/
// RegulatorSteps.cpp): once that quantity is the top of the power's normal operation.
constexpr double kPowerModeCeiling = 1;

// The point kNearFrom of the way from the normal operation's edge to the limit; the limit
// itself when the edge is not short of it.
double NearFrom(double edge, double limit, bool high) {
  if (high ? edge >= limit : edge <= limit) return limit;
  return edge + kNearFrom * (limit - edge);
}

// A quantity's value in the full-power start state, in its text's unit, while it lies on the
// quantity's scale; none for a line outside the circuit blocks (or a quantity derived from
// one) and for a value off the scale (the period's 99999 at constant power).
std::optional<double> StartValue(const std::string& name) {
  std::optional<double> value;
  TRange range;
  if (const TCircuitLine* line = FindCircuitLine(name)) {
    value = static_cast<double>(line->BlockValue(StartOfRunPlant()) / line->Scale);
    range = line->Range;
  } else if (const TDerivedQuantity* derived = FindDerivedQuantity(name)) {
    value = derived->Compute([](const char* input) { return StartValue(input); });
    range = derived->Range;
  }
  if (value && !(range.Min <= *value && *value <= range.Max)) return std::nullopt;
  return value;
}

// The divisor from the plant's unit (SI) to the unit of the quantity's published text; 1 for
// a derived quantity, which is in its inputs' units.
double ScaleOf(const std::string& name) {
  if (const TCircuitLine* line = FindCircuitLine(name)) return static_cast<double>(line->Scale);
  if (FindDerivedQuantity(name)) return 1;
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

// The pressuriser's heaters and sprays hold the primary pressure between the heaters' first
// step up and the sprays' first step up.
TBand PrimaryPressureBand() {
  const Extended setPoint = (kHeaterOn[1] + kHeaterOff[2]) / 2;
  return {"PressurePO",
          static_cast<double>(setPoint),
          static_cast<double>(kHeaterOn[1]),
          static_cast<double>(kSprayOn[1]),
          {"heaters", "sprays"},
          {"ohříváky KO (stupeň navíc pod dolní mezí) a vstřik (stupeň navíc nad horní mezí); "
           "žádaná hodnota je střed spínání prvního stupně ohříváků",
           "pressuriser heaters (a step up below low) and sprays (a step up above high); the "
           "set-point is the middle of the heaters' first step's switching band",
           "Druckhalter-Heizer (eine Stufe mehr unter der unteren Grenze) und Sprühung (eine "
           "Stufe mehr über der oberen); der Sollwert ist die Mitte des Schaltbands der ersten "
           "Heizerstufe"}};
}

// The rods in reactor mode Temperature hold the mean primary temperature within the
// regulator's dead band of the set-point it is given at the start of the run.
TBand MeanTemperatureBand(const TRegulator_R& rods) {
  return {"MeanTempPO",
          static_cast<double>(rods.TempSetPoint),
          static_cast<double>(rods.TempSetPoint - rods.TempBand),
          static_cast<double>(rods.TempSetPoint + rods.TempBand),
          {"reactor"},
          {"tyče v režimu reaktoru Teplota (žádaná hodnota je střední teplota na začátku běhu)",
           "rods in reactor mode Temperature (the set-point is the mean temperature at the "
           "start of the run)",
           "Stäbe in Reaktorbetriebsart Temperatur (der Sollwert ist die mittlere Temperatur "
           "zu Beginn des Laufs)"}};
}

// In turbine mode Power the turbine valve holds the turbogenerator's power within its band
// of the power at the moment the mode was chosen: shown around the full-power start's.
TBand TurbinePowerBand(const TPlantState& start) {
  const TRegulator& positioner = start.Regulators[vlTurbinePower];
  return {"PowerTG",
          static_cast<double>(start.TurbinePowerSetpoint),
          static_cast<double>(positioner.Record().InputLow),
          static_cast<double>(positioner.Record().InputHigh),
          {"turbine"},
          {"ventil turbíny v režimu turbíny Výkon, kolem výkonu při volbě režimu (zde výkonu na "
           "začátku běhu z plného výkonu)",
           "turbine valve in turbine mode Power, around the power when the mode was chosen "
           "(here the full-power start's)",
           "Turbinenventil in Turbinenbetriebsart Leistung, um die Leistung bei der Wahl der "
           "Betriebsart (hier die des Starts aus Volllast)"},
          "nominal"};
}

// The net electric power of the turbogenerator's band.
TBand NetPowerBand(const TBand& turbine) {
  const auto net = [](double power) {
    return static_cast<double>(NetElectricPower(power, kHouseLoad));
  };
  return {"PowerElNet",
          net(*turbine.SetPoint),
          net(turbine.Low),
          net(turbine.High),
          {},
          {"jmenovitě: elektrický výkon netto v pásmu výkonu turbíny v režimu Výkon kolem "
           "začátku běhu z plného výkonu",
           "nominal: the net electric power within the turbine power's band of turbine mode "
           "Power around the full-power start",
           "nominal: die elektrische Nettoleistung im Band der Turbinenleistung in "
           "Betriebsart Leistung um den Start aus Volllast"},
          "nominal"};
}

// The generator breaker closes only while the turbine turns in its synchronisation window.
TBand SpeedWindow() {
  return {"SpeedTG",
          static_cast<double>(kNominalSpeed),
          static_cast<double>(kSyncSpeedLow),
          static_cast<double>(kSyncSpeedHigh),
          {},
          {"generátorový vypínač lze zapnout jen v tomto pásmu; se zapnutým vypínačem má "
           "turbína jmenovité otáčky",
           "the generator breaker closes only in this window; with the breaker closed the "
           "turbine turns at its nominal speed",
           "der Generatorschalter schließt nur in diesem Fenster; bei geschlossenem Schalter "
           "dreht die Turbine mit Nenndrehzahl"},
          "window"};
}

// Nothing holds the condenser pressure: it is the saturation pressure of a condenser as much
// warmer than its cooling water as at the full-power start, over the cooling water of the
// outdoor temperatures the instructor can set.
TBand CondenserPressureBand(const TPlantState& start) {
  const Extended warmer = start.TempKond - TSteamTables::CoolingWaterTemperature(start.AmbientTemp);
  const auto pressureAt = [&](Extended ambient) {
    return static_cast<double>(
        start.Steam.PSyt(TSteamTables::CoolingWaterTemperature(ambient) + warmer));
  };
  return {"PressureKond",
          static_cast<double>(start.PressureKond),
          pressureAt(kAmbientLow),
          pressureAt(kAmbientHigh),
          {},
          {"jmenovitě: tlak v kondenzátoru při plném výkonu v rozsahu venkovních teplot, které "
           "instruktor může nastavit; žádaná hodnota je tlak na začátku běhu",
           "nominal: the condenser pressure at full power over the outdoor temperatures the "
           "instructor can set; the set-point is the pressure at the start of the run",
           "nominal: der Kondensatordruck bei Volllast über die Außentemperaturen, die der "
           "Ausbilder einstellen kann; der Sollwert ist der Druck zu Beginn des Laufs"},
          "nominal"};
}

// A threshold of the control tables as a condition in the published text's unit.
TCondition Condition(const TThreshold& threshold) {
  return {threshold.Quantity, threshold.Direction(),
          static_cast<double>(threshold.Limit) / ScaleOf(threshold.Quantity)};
}

// A limit from the control tables' threshold.
TLimit FixedLimit(const TWatchedLimit& limit) {
  const TCondition watched = Condition(limit.Threshold);
  TLimit fixed = {limit.Kind,
                  limit.Number,
                  limit.Group,
                  watched.Quantity,
                  watched.Threshold,
                  "",
                  0,
                  watched.Direction,
                  static_cast<double>(limit.Delay),
                  limit.Message};
  for (const TThreshold& condition : limit.OnlyWhile)
    fixed.OnlyWhile.push_back(Condition(condition));
  return fixed;
}

// A limitation cause that acts at a share above the power the coolant pumps allow. The power
// mode's normal operation ends at that power itself.
TLimit PumpPowerLimit(const TPrvoPricina& cause, Extended share) {
  const double factor = static_cast<double>(share);
  return {"limitation",
          cause.Id,
          kLimitGroupLetters[cause.Group],
          "ReactorPower",
          std::nullopt,
          kMaxPowerByRunningRcp,
          factor,
          "high",
          static_cast<double>(cause.Delay),
          kMsgLimitationHeader + cause.Id,
          NearFrom(kPowerModeCeiling, factor, true),
          {"Limitační systém počítá dobíhající čerpadlo ještě jako běžící a rozbíhající se "
           "ještě ne: po dobu rozběhu nebo doběhu čerpadla působí jinde, než udává tato mez.",
           "The limitation system counts a pump running down as still running and one running "
           "up as not yet: while a pump runs up or down it acts elsewhere than this limit says.",
           "Das Begrenzungssystem zählt eine auslaufende Pumpe noch als laufend und eine "
           "anlaufende noch nicht: während eine Pumpe an- oder ausläuft, wirkt es an anderer "
           "Stelle als hier angegeben."}};
}

// A limitation cause that acts while the hot leg's margin to boiling is below a threshold.
TLimit BoilingMarginLimit(const TPrvoPricina& cause, Extended margin) {
  return {"limitation",
          cause.Id,
          kLimitGroupLetters[cause.Group],
          "SubcoolingMargin",
          static_cast<double>(margin),
          "",
          0,
          "low",
          static_cast<double>(cause.Delay),
          kMsgLimitationHeader + cause.Id};
}

// The outer edges of each quantity's bands.
class TNormalOperation {
 public:
  explicit TNormalOperation(const std::vector<TBand>& bands) {
    for (const TBand& band : bands) {
      const auto [edges, fresh] = FEdges.try_emplace(band.Quantity, band.Low, band.High);
      if (!fresh)
        edges->second = {std::min(edges->second.first, band.Low),
                         std::max(edges->second.second, band.High)};
    }
  }

  // Where a limit on a fixed threshold is near: from its quantity's bands' edge on the
  // limit's side, or, for a quantity without bands, from its value at the start.
  double Warning(const TLimit& limit) const {
    const bool high = std::string_view(limit.Direction) == "high";
    const auto edges = FEdges.find(limit.Quantity);
    const std::optional<double> edge = edges != FEdges.end()
                                           ? (high ? edges->second.second : edges->second.first)
                                           : StartValue(limit.Quantity);
    return edge ? NearFrom(*edge, *limit.Threshold, high) : *limit.Threshold;
  }

 private:
  std::map<std::string, std::pair<double, double>> FEdges;
};

}  // namespace

std::span<const TDerivedQuantity> DerivedQuantities() {
  return kDerived;
}

const TDerivedQuantity* FindDerivedQuantity(std::string_view name) {
  for (const TDerivedQuantity& quantity : kDerived) {
    if (name == quantity.Name) return &quantity;
  }
  return nullptr;
}

std::vector<TBand> Bands() {
  const TPlantState& start = StartOfRunPlant();
  const TBand turbinePower = TurbinePowerBand(start);
  const std::vector<TBand> bands = {
      PrimaryPressureBand(),
      ValveBand("LevelKO", kBandMakeupPO, "makeup",
                {"ventil doplňování PO", "primary make-up valve", "Primär-Einspeiseventil"}),
      ValveBand("LevelKO", kBandDischargePO, "letdown",
                {"ventil odpouštění PO", "primary discharge valve", "Primär-Ablassventil"}),
      MeanTemperatureBand(start.ReactorRegulator),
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
      SteamBand(kSteamPressureNominal + kSteamDumpAtmOffset, kSteamDumpHalfBand, kSteamDumpHalfBand,
                "dumpatm",
                {"přepouštění do atmosféry", "steam dump to the atmosphere",
                 "Dampfabblasen in die Atmosphäre"}),
      SpeedWindow(),
      turbinePower,
      NetPowerBand(turbinePower),
      CondenserPressureBand(start),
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
  limits.push_back(BoilingMarginLimit(causes.Causes[lcLowBoilingMargin], kLowBoilingMargin));
  limits.push_back(BoilingMarginLimit(causes.Causes[lcMinBoilingMargin], kMinBoilingMargin));
  std::vector<TWatchedLimit> watched = LimitationThresholds();
  for (const TWatchedLimit& limit : ProtectionThresholds())
    watched.push_back(limit);
  const TNormalOperation normal(Bands());
  for (const TWatchedLimit& limit : watched)
    limits.push_back(FixedLimit(limit));
  for (TLimit& limit : limits) {
    if (limit.Threshold) limit.Warning = normal.Warning(limit);
  }
  return limits;
}

std::span<const TUnit> Units() {
  return kUnits;
}

}  // namespace vormel

// The bands and limits of the description against the control that acts on them: each band
// where its regulator moves, each limit where its limitation cause or protection acts, on a
// plant in its start-of-run state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/EventCalendar.h"
#include "control/EventCodes.h"
#include "control/EventEffects.h"
#include "control/RegulatorSteps.h"
#include "plant/PrimaryLoop.h"
#include "plant/Valves.h"
#include "publication/CircuitBlocks.h"
#include "publication/Quantities.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

// The band of quantity that heldBy (an equipment id, "" for none) holds.
TBand BandOf(const std::string& quantity, const std::string& heldBy) {
  for (const TBand& band : Bands()) {
    const std::string holder = band.HeldBy.empty() ? "" : band.HeldBy.front();
    if (band.Quantity == quantity && holder == heldBy) return band;
  }
  ADD_FAILURE() << "no band of " << quantity << " held by " << heldBy;
  return {quantity, std::nullopt, 0, 0, {}, {}};
}

const TDerivedQuantity& Derived(const std::string& name) {
  const TDerivedQuantity* derived = FindDerivedQuantity(name);
  if (!derived) throw std::logic_error("no derived quantity " + name);
  return *derived;
}

// A published quantity's value in the plant, in its text's unit.
double Published(const TPlantVariables& p, const std::string& name) {
  if (const TCircuitLine* line = FindCircuitLine(name))
    return static_cast<double>(line->BlockValue(p) / line->Scale);
  return *Derived(name).Compute([&p](const char* input) { return Published(p, input); });
}

// Sets a published quantity to value (in its text's unit); a derived one through its first
// input.
void SetPublished(TPlantVariables& p, const std::string& name, double value) {
  if (const TCircuitLine* line = FindCircuitLine(name)) {
    line->Source.Of(p) = value * line->Scale / line->Factor;
    return;
  }
  const TDerivedQuantity& derived = Derived(name);
  double others = 0;
  for (std::size_t input = 1; input < derived.Inputs.size(); ++input)
    others += derived.Weight(input) * Published(p, derived.Inputs[input]);
  SetPublished(p, derived.Inputs[0], (value / derived.Factor - others) / derived.Weight(0));
}

// A positioner's band is the input band the plant starts it with, and its set-point the
// input it starts from.
TEST(Quantities, RegulatorBandsAreThoseThePlantStartsItsPositionersWith) {
  test::InitialUnit plant;
  TUnitState& p = plant.P;
  struct Case {
    const char* Quantity;
    const char* HeldBy;
    const TRegulator& Positioner;
    double Scale;
  };
  const std::vector<Case> cases = {
      {"LevelKO", "makeup", p.Regulators[vlMakeupPO], 1},
      {"LevelKO", "letdown", p.Regulators[vlDischargePO], 1},
      {"LevelPG", "feedvalve", p.Regulators[vlFeedwater], 1},
      {"LevelNN", "condvalve", p.Regulators[vlCondensateToNN], 1},
      {"LevelKond", "secmakeup", p.Regulators[vlMakeupKond], 1},
      {"LevelKond", "secdischarge", p.Regulators[vlDischargeKond], 1},
      {"PressureHPK", "turbine", p.TurbineValvePressureRegulator, 1e6},
      {"PressureHPK", "dumpcond", p.SteamDumpCondRegulator, 1e6},
      {"PressureHPK", "dumpatm", p.Regulators[vlSteamDumpAtm], 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Quantity) + " " + c.HeldBy);
    const TBand band = BandOf(c.Quantity, c.HeldBy);
    EXPECT_EQ(band.Kind, std::string("regulator"));
    EXPECT_NEAR(band.Low, static_cast<double>(c.Positioner.Record().InputLow) / c.Scale, 1e-12);
    EXPECT_NEAR(band.High, static_cast<double>(c.Positioner.Record().InputHigh) / c.Scale, 1e-12);
    ASSERT_TRUE(band.SetPoint);
    EXPECT_NEAR(*band.SetPoint, static_cast<double>(c.Positioner.Record().InputValue) / c.Scale,
                1e-12);
  }
}

// The primary pressure's band: below it the heaters step up, above it the sprays; its
// set-point is the middle of the heaters' first switching band (up from 1 below the band,
// down from 2 as far above the set-point).
TEST(Quantities, PrimaryPressureBandIsWhereHeatersAndSpraysStep) {
  const TBand band = BandOf("PressurePO", "heaters");
  ASSERT_TRUE(band.SetPoint);
  const double stepDown = 2 * *band.SetPoint - band.Low;
  constexpr double kBy = 1e-4;  // MPa
  struct Case {
    TStepControlSlot Control;
    std::uint16_t Step;
    double Pressure;
    std::uint16_t After;
  };
  const std::vector<Case> cases = {
      {scHeaters, 1, band.Low - kBy, 2}, {scHeaters, 1, band.Low + kBy, 1},
      {scHeaters, 2, stepDown + kBy, 1}, {scHeaters, 2, stepDown - kBy, 2},
      {scSprays, 1, band.High + kBy, 2}, {scSprays, 1, band.High - kBy, 1},
  };
  for (const Case& c : cases) {
    test::InitialUnit plant;
    TUnitState& p = plant.P;
    TStepControl& control = p.StepControls[c.Control];
    control.SetAuto();
    control.Step = c.Step;
    SetPublished(p, "PressurePO", c.Pressure);
    c.Control == scHeaters ? HeaterStep(p) : SprayStep(p);
    EXPECT_EQ(control.GetStep(), c.After) << c.Control << " " << c.Step << " " << c.Pressure;
  }
}

// In reactor mode Temperature the rods go in above the mean temperature's band while it
// rises and out below it while it falls, and stay inside it.
TEST(Quantities, MeanTemperatureBandIsWhereTheRodsMove) {
  const TBand band = BandOf("MeanTempPO", "reactor");
  constexpr double kBy = 1e-3;  // K
  struct Case {
    double Temperature;
    double Change;
    int Moved;  // rod positions out (+) or in (-)
  };
  const std::vector<Case> cases = {
      {band.High + kBy, 0.01, -2},
      {band.High - kBy, 0.01, 0},
      {band.Low - kBy, -0.01, 2},
      {band.Low + kBy, -0.01, 0},
  };
  for (const Case& c : cases) {
    test::InitialUnit plant;
    TRegulator_R& rods = plant.P.ReactorRegulator;
    const auto total = [&rods] {
      int sum = 0;
      for (const TRodGroup& group : rods.Groups)
        sum += group.Position;
      return sum;
    };
    const int before = total();
    rods.TempModeStep(c.Temperature, c.Change, 0.9 * plant.P.ReactorPower, {1000, -999});
    EXPECT_EQ(total() - before, c.Moved) << c.Temperature;
  }
}

// The turbine speed's window is where the breaker closes; outside it the close is refused
// with the message the breaker's command names.
TEST(Quantities, SpeedWindowIsWhereTheBreakerCloses) {
  const TBand window = BandOf("SpeedTG", "");
  EXPECT_EQ(window.Kind, std::string("window"));
  for (const auto& [speed, closes] :
       std::vector<std::pair<double, bool>>{{window.Low - 0.1, false},
                                            {window.Low + 0.1, true},
                                            {window.High - 0.1, true},
                                            {window.High + 0.1, false}}) {
    test::InitialUnit plant;
    TUnitState& p = plant.P;
    p.BreakerClosed = false;
    p.SpeedTG = speed;
    CarryOut(p, {p.SimTime, ecCloseBreaker, etOperator});
    EXPECT_EQ(p.BreakerClosed, closes) << speed;
    const bool refused = !plant.Fake.Announcer.Made.empty() &&
                         plant.Fake.Announcer.Made.back().MsgId == kMsgConnectionRefused;
    EXPECT_EQ(refused, !closes) << speed;
  }
}

// The limits on the reactor power move with the running coolant pumps as the limitation
// system's do: the same, once no pump runs up or down; while one runs down, the limitation
// counts it still and acts above the limit described, which says so.
TEST(Quantities, PowerLimitsFollowTheRunningPumps) {
  const TDerivedQuantity& allowed = Derived("MaxPowerByRunningRcp");
  std::vector<TLimit> limits;
  for (const TLimit& limit : Limits()) {
    if (limit.RelativeTo == allowed.Name) limits.push_back(limit);
  }
  ASSERT_EQ(limits.size(), 2U);
  struct Case {
    std::uint8_t Running;
    std::uint8_t RunningDown;
  };
  for (const Case& c : std::vector<Case>{{4, 0}, {3, 0}, {2, 0}, {3, 1}}) {
    SCOPED_TRACE(std::to_string(c.Running) + " running, " + std::to_string(c.RunningDown) +
                 " running down");
    test::InitialUnit plant(100);
    TUnitState& p = plant.P;
    p.RcpGroup.Init(c.Running + c.RunningDown, 4, 4, 27);
    for (int k = 0; k < c.RunningDown; ++k)
      p.RcpGroup.Stop(false, p.SimTime);
    PrutokPO(p);
    const double megawatts = *allowed.Compute(
        [&p](const char*) -> std::optional<double> { return p.RcpGroup.GetRunning(); });
    EXPECT_DOUBLE_EQ(megawatts * 1e6, static_cast<double>(p.MaxPowerByRunningRcp));
    for (const TLimit& limit : limits) {
      EXPECT_TRUE(*limit.Note.En) << limit.Number;
      for (const double side : {1 + 1e-9, 1 - 1e-9}) {
        p.ReactorPower = limit.Factor * megawatts * 1e6 * side;
        p.LimitSystem.EvaluateCauses(p);
        EXPECT_EQ(p.LimitSystem.Causes[limit.Number].Active, side > 1 && c.RunningDown == 0)
            << limit.Number << " at " << side;
      }
    }
  }
}

// Every limit on a threshold acts just beyond it, after its delay, and not just inside it.
TEST(Quantities, FixedLimitsAreWhereTheLimitationAndProtectionsAct) {
  for (const TLimit& limit : Limits()) {
    if (!limit.Threshold) continue;
    SCOPED_TRACE(std::string(limit.Kind) + " " + std::to_string(limit.Number) + " on " +
                 limit.Quantity);
    const double by = std::fabs(*limit.Threshold) * 1e-6 + 1e-9;
    const double outward = std::string_view(limit.Direction) == "high" ? by : -by;
    for (const bool beyond : {true, false}) {
      test::InitialUnit plant(100);
      TUnitState& p = plant.P;
      SetPublished(p, limit.Quantity, *limit.Threshold + (beyond ? outward : -outward));
      const std::function<bool()> active = [&]() -> bool {
        if (std::string_view(limit.Kind) == "protection") {
          p.TurbineProtections.Evaluate(p);
          return p.TurbineProtections.Protections[limit.Number].Active;
        }
        p.LimitSystem.EvaluateCauses(p);
        return p.LimitSystem.Causes[limit.Number].Active;
      };
      bool acted = active();
      if (limit.Delay > 0) {
        EXPECT_FALSE(acted) << "before its delay";
        p.SimTime += limit.Delay;
        acted = active();
      }
      EXPECT_EQ(acted, beyond);
    }
  }
}

// Where a front end shows a value near a limit lies between the normal operation and the
// limit, and the start of a run is short of it.
TEST(Quantities, WarningsLieShortOfTheirLimitsAndBeyondTheStart) {
  test::InitialUnit plant;
  for (const TLimit& limit : Limits()) {
    SCOPED_TRACE(std::string(limit.Kind) + " " + std::to_string(limit.Number));
    const bool high = std::string_view(limit.Direction) == "high";
    const double at = limit.Threshold ? *limit.Threshold : limit.Factor;
    EXPECT_TRUE(high ? limit.Warning <= at : limit.Warning >= at) << limit.Warning;
    if (!limit.Threshold || limit.Warning == at) continue;
    const double start = Published(plant.P, limit.Quantity);
    EXPECT_TRUE(high ? start < limit.Warning : start > limit.Warning) << start;
  }
}

}  // namespace
}  // namespace vormel

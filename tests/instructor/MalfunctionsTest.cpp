#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/CalcCycle.h"
#include "instructor/Malfunctions.h"
#include "plant/ModelRange.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

TMalfunction Malf(const std::string& name, Extended size, Extended ramp = 0, int delay = 0) {
  TMalfunction m;
  m.Name = name;
  m.Size = size;
  m.Ramp = ramp;
  m.Delay = delay;
  return m;
}

// A plant computed through the real calculation cycle, with the malfunctions of the
// instructor set in its per-second pass.
struct RunningPlant : test::InitialUnit {
  RunningPlant() { Control.State = rsRunning; }

  void RunUntil(Extended seconds) {
    while (P.SimTime < seconds && Control.State == rsRunning)
      CalcCycle(P, Control, Malfunctions);
  }

  TControlValues Control;
  TMalfunctions Malfunctions;
};

// The quantity shall be SIZE * min(1, k / RAMP) * f in the k-th acting pass after DELAY passes
// waited, and back at 0 in the pass after a clear.
TEST(MalfunctionFormula, RampDelayAndClear) {
  test::InitialUnit plant;
  TUnitState& p = plant.P;
  p.PressurePO = 15.7e6L;  // f = 1
  TMalfunctions m;
  m.Set(Malf("leak", 20, 10, 2));
  const Extended expected[] = {0, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 20};
  for (std::size_t pass = 0; pass < std::size(expected); ++pass) {
    m.Step(p);
    EXPECT_NEAR(double(p.LeakFlowPO), double(expected[pass]), 1e-12) << "pass " << pass + 1;
  }
  ASSERT_FALSE(m.Clear("leak", std::nullopt));
  EXPECT_EQ(p.LeakFlowPO, 20) << "a clear takes effect at the next pass";
  m.Step(p);
  EXPECT_EQ(p.LeakFlowPO, 0);
  EXPECT_TRUE(m.Active.empty());
  EXPECT_TRUE(m.Clear("leak", std::nullopt).has_value()) << "nothing left to clear";
}

// Each flow shall follow the pressure that drives it: the leak with its square root, the
// reliefs linearly, nothing below zero pressure.
TEST(MalfunctionFormula, PressureScaling) {
  struct Case {
    const char* Name;
    Extended PressurePO, PressureHPK;
    Extended TPlantVariables::*Flow;
    Extended Expected;  // per kg/s of size
  };
  const Case cases[] = {
      {"leak", 15.7e6L / 4, 6.3e6L, &TPlantVariables::LeakFlowPO, 0.5L},
      {"leak", -1e5L, 6.3e6L, &TPlantVariables::LeakFlowPO, 0},
      {"pzr-relief", 15.7e6L / 4, 6.3e6L, &TPlantVariables::ReliefFlowKO1, 0.25L},
      {"pzr-relief", -1e5L, 6.3e6L, &TPlantVariables::ReliefFlowKO1, 0},
      {"sg-relief", 15.7e6L, 6.3e6L / 2, &TPlantVariables::FlowPGRelief, 0.5L},
      {"sg-relief", 15.7e6L, -1, &TPlantVariables::FlowPGRelief, 0},
  };
  for (const Case& c : cases) {
    test::InitialUnit plant;
    plant.P.PressurePO = c.PressurePO;
    plant.P.PressureHPK = c.PressureHPK;
    TMalfunctions m;
    m.Set(Malf(c.Name, 40));
    m.Step(plant.P);
    EXPECT_NEAR(double(plant.P.*c.Flow), double(40 * c.Expected), 1e-12)
        << c.Name << " at " << double(c.PressurePO) << " / " << double(c.PressureHPK) << " Pa";
  }
}

// Sizes outside a malfunction's range and unknown names shall be refused with the reason.
TEST(MalfunctionFormula, Refusals) {
  const std::pair<TMalfunction, const char*> refused[] = {
      {Malf("leak", 200.5L), "0..200 kg/s"},    {Malf("leak", -1), "0..200 kg/s"},
      {Malf("pzr-relief", 51), "0..50 kg/s"},   {Malf("sg-relief", 301), "0..300 kg/s"},
      {Malf("rod-stuck", 6), "rod group 1..5"}, {Malf("rod-stuck", 2.5L), "rod group 1..5"},
      {Malf("leak", 10, -1), "ramp"},           {Malf("flood", 1), "unknown malfunction"},
      {Malf("leak", NAN), "0..200 kg/s"},
  };
  for (const auto& [m, reason] : refused) {
    const auto why = CheckMalfunction(m);
    ASSERT_TRUE(why.has_value()) << m.Name << " " << double(m.Size);
    EXPECT_NE(why->find(reason), std::string::npos) << *why;
  }
  for (const TMalfunction& m : {Malf("leak", 200), Malf("sg-relief", 0), Malf("rod-stuck", 5)})
    EXPECT_FALSE(CheckMalfunction(m).has_value()) << m.Name;
}

// A pump trip shall stop one pump of its group, as the operator's stop command does, once.
TEST(MalfunctionEffects, PumpTripsStopOnePump) {
  const std::pair<const char*, TCerpadla TUnitState::*> trips[] = {
      {"rcp-trip", &TUnitState::RcpGroup},
      {"fw-pump-trip", &TUnitState::FeedPumpGroup},
      {"cond-pump-trip", &TUnitState::CondensatePumpGroup},
      {"cw-pump-trip", &TUnitState::CoolingPumpGroup},
  };
  for (const auto& [name, group] : trips) {
    test::InitialUnit plant;
    const int before = (plant.P.*group).GetRunning();
    TMalfunctions m;
    m.Set(Malf(name, 0));
    m.Step(plant.P);
    m.Step(plant.P);
    EXPECT_EQ((plant.P.*group).GetRunning(), before - 1) << name;
    EXPECT_TRUE(m.Active.empty()) << name << " is done once it acted";
  }
}

// A stuck rod group shall move no more; the other groups go on moving, and a clear frees it.
TEST(MalfunctionEffects, StuckRodGroupDoesNotMove) {
  test::InitialUnit plant;
  TRegulator_R& rods = plant.P.ReactorRegulator;
  TMalfunctions m;
  m.Set(Malf("rod-stuck", 5));
  m.Step(plant.P);
  rods.Insert();
  EXPECT_EQ(rods.GetGroupPosition(5), 250);
  EXPECT_EQ(rods.GetGroupPosition(4), 348) << "the next group moves instead";
  ASSERT_FALSE(m.Clear("rod-stuck", 5));
  m.Step(plant.P);
  rods.Insert();
  EXPECT_EQ(rods.GetGroupPosition(5), 248);
}

// Through the real calculation cycle, against the same run without the malfunction: a leak of
// 20 kg/s lowers the primary pressure and the pressuriser level and draws more make-up; a
// stuck-open pressuriser relief depressurises the primary; an SG relief draws the steam
// pressure down and the reactor power up.
TEST(MalfunctionEffects, DirectionThroughTheCalculationCycle) {
  RunningPlant baseline;
  baseline.RunUntil(300);
  ASSERT_EQ(baseline.Control.State, rsRunning);
  const TUnitState& b = baseline.P;

  RunningPlant leak;
  leak.Malfunctions.Set(Malf("leak", 20));
  leak.RunUntil(300);
  EXPECT_GT(leak.P.LeakFlowPO, 15);
  EXPECT_LT(leak.P.PressurePO, b.PressurePO - 0.05e6L);
  EXPECT_LT(leak.P.LevelKO, b.LevelKO - 0.5L);
  EXPECT_GT(leak.P.MakeupFlow, b.MakeupFlow + 1);

  RunningPlant relief;
  relief.Malfunctions.Set(Malf("pzr-relief", 10));
  relief.RunUntil(300);
  EXPECT_GT(relief.P.ReliefFlowKO1, 0);
  EXPECT_LT(relief.P.PressurePO, b.PressurePO - 0.5e6L);

  // The regulators answer an SG relief within a minute: the turbine valve closes to hold the
  // steam pressure and the power regulator brings the reactor back to its set-point, so the
  // relief shows first in the steam pressure and the power, later in the turbine's output.
  RunningPlant early;
  early.RunUntil(10);
  RunningPlant steam;
  steam.Malfunctions.Set(Malf("sg-relief", 200));
  steam.RunUntil(10);
  EXPECT_GT(steam.P.FlowPGRelief, 150);
  EXPECT_LT(steam.P.PressureHPK, early.P.PressureHPK - 0.05e6L);
  EXPECT_GT(steam.P.ReactorPower, early.P.ReactorPower * 1.003L);
  steam.RunUntil(300);
  EXPECT_LT(steam.P.PowerTG, b.PowerTG - 100e6L) << "steam goes out through the relief";
}

// A leak of 200 kg/s empties the pressuriser within a minute and a half: the run shall stop
// in the second the level leaves the model's range, told in the error log and to the operator
// as message 310 of the table, with the quantity and its value, and its announcement.
TEST(ModelRange, EmptiedPressuriserStopsTheRun) {
  RunningPlant plant;
  plant.Malfunctions.Set(Malf("leak", 200));
  plant.RunUntil(600);
  ASSERT_EQ(plant.Control.State, rsStopped);
  EXPECT_LT(plant.P.SimTime, 120);
  ASSERT_EQ(plant.Fake.Log.Errors.size(), 1u);
  const std::string& text = plant.Fake.Log.Errors[0];
  EXPECT_EQ(text.rfind("Model range exceeded: LevelKO = -", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), " m") << text;
  const test::Announcement& told = plant.Fake.Announcer.Made.back();
  EXPECT_EQ(told.Kind, "AnnounceText");
  EXPECT_EQ(told.SoundId, 310);
  EXPECT_EQ(told.Text.rfind("Překročen rozsah platnosti modelu (LevelKO = -", 0), 0u) << told.Text;
  EXPECT_NE(told.Text.find(" m) - běh simulace byl ukončen."), std::string::npos) << told.Text;
  EXPECT_GT(plant.P.LevelKO, -0.5L) << "stopped in the second the level left the range";
}

// Each bound of the table shall be found, just outside it, under the quantity's name; the
// initial state lies inside every bound.
TEST(ModelRange, Bounds) {
  test::InitialUnit plant;
  EXPECT_FALSE(FindRangeBreach(plant.P).has_value());
  struct Case {
    const char* Quantity;
    Extended TPlantVariables::*Field;
    Extended Value;
  };
  const Case cases[] = {
      {"PressurePO", &TPlantVariables::PressurePO, 0.0999e6L},
      {"PressurePO", &TPlantVariables::PressurePO, 20.01e6L},
      {"LevelKO", &TPlantVariables::LevelKO, -0.01L},
      {"LevelKO", &TPlantVariables::LevelKO, 11.2L},
      {"LevelPG", &TPlantVariables::LevelPG, 4.01L},
      {"MassKO", &TPlantVariables::MassKO, 0},
      {"MassPG", &TPlantVariables::MassPG, -5},
      {"TempKO", &TPlantVariables::TempKO, -172},
      {"TempPG", &TPlantVariables::TempPG, 370.5L},
      {"TempKond", &TPlantVariables::TempKond, NAN},
  };
  for (const Case& c : cases) {
    TPlantVariables outside = plant.P;
    outside.*c.Field = c.Value;
    const auto breach = FindRangeBreach(outside);
    ASSERT_TRUE(breach.has_value()) << c.Quantity << " = " << double(c.Value);
    EXPECT_STREQ(breach->Quantity, c.Quantity);
  }
  EXPECT_EQ(RangeBreachText(*FindRangeBreach([&] {
              TPlantVariables low = plant.P;
              low.PressurePO = -12345.5L;
              return low;
            }())),
            "Model range exceeded: PressurePO = -0.0123455 MPa");
}

}  // namespace
}  // namespace vormel

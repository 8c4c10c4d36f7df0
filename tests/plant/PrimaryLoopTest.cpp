#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <numbers>
#include <vector>

#include "plant/InitialState.h"
#include "plant/PrimaryLoop.h"
#include "plant/Reactor.h"
#include "plant/Valves.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

using test::Fault;

constexpr Extended kPiHand = std::numbers::pi_v<Extended>;
constexpr Extended kPumpRunTime = 27;  // s, run-up and run-down of a coolant pump

void ExpectNear(Extended actual, Extended expected, Extended tolerance, const char* what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance)
      << what << ": " << std::setprecision(20) << actual << " expected " << expected;
}

// Leg delay of the loop pipe (radius 0.85 m, 20 m a leg) for a mass flow at a density.
Extended LegDelay(Extended flow, Extended density) {
  return 20 * kPiHand * 0.85L * 0.85L * density / flow;
}

class PrimaryLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { InitPlant(p); }

  test::FakeServices s;
  TPlantState p{s.Services};
};

struct TPumpCase {
  const char* What;
  void (*Setup)(TCerpadla& pumps);  // at SimTime 0
  Extended SimTime;                 // s
  Extended Delivery;                // fraction of full flow, by hand from the run-up curve
  std::uint8_t RcpCount;
  Extended MaxPowerByRcp;         // W
  Extended MaxPowerByRunningRcp;  // W
};

// The plant shall set the coolant flow from the pump group's delivery (23.5 m3/s at full
// delivery), permit 750 MW for every pump running or coasting down, and 750 MW for every pump
// switched on.
TEST_F(PrimaryLoopTest, PumpsSetFlowAndPermittedPower) {
  const TPumpCase cases[] = {
      {"four running", [](TCerpadla& g) { g.Init(4, 4, 4, kPumpRunTime); }, 10, 1, 4, 3e9L, 3e9L},
      {"one coasting down for a quarter of its run-down",
       [](TCerpadla& g) {
         g.Init(4, 4, 4, kPumpRunTime);
         g.Stop(false, 0);
       },
       6.75L, (3 + (1 - 0.5L)) / 4, 3, 3e9L, 2.25e9L},
      {"one coasted to a stop",
       [](TCerpadla& g) {
         g.Init(4, 4, 4, kPumpRunTime);
         g.Stop(false, 0);
       },
       30, 0.75L, 3, 2.25e9L, 2.25e9L},
      {"one starting for a quarter of its run-up",
       [](TCerpadla& g) {
         g.Init(3, 4, 4, kPumpRunTime);
         g.StartOne(0);
       },
       6.75L, (3 + 0.5L) / 4, 4, 2.25e9L, 3e9L},
      {"two running", [](TCerpadla& g) { g.Init(2, 4, 4, kPumpRunTime); }, 10, 0.5L, 2, 1.5e9L,
       1.5e9L},
  };
  for (const TPumpCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Setup(p.RcpGroup);
    p.SimTime = c.SimTime;
    p.DensityPO = 750;
    PrutokPO(p);
    EXPECT_EQ(p.RcpCount, c.RcpCount);
    ExpectNear(p.FlowPO, c.Delivery * 750 * 23.5L, 1e-9L, "FlowPO");
    ExpectNear(p.MaxPowerByRcp, c.MaxPowerByRcp, 1e-3L, "MaxPowerByRcp");
    ExpectNear(p.MaxPowerByRunningRcp, c.MaxPowerByRunningRcp, 1e-3L, "MaxPowerByRunningRcp");
  }
}

// The plant shall delay both legs by the transport time of 20 m of pipe of radius 0.85 m.
TEST_F(PrimaryLoopTest, LegsLagByTheTransportTime) {
  p.DensityPO = 750;
  PrutokPO(p);
  ASSERT_EQ(p.FlowPO, 17625);  // 4 pumps x 23.5 m3/s / 4 x 750 kg/m3
  const Extended tau = 20 * kPiHand * 0.85L * 0.85L * 750 / 17625;
  ASSERT_NEAR(static_cast<double>(tau), 1.93, 0.005);
  const Extended dt = 0.01L;
  p.TimeStep = dt;
  const Extended cold = p.ColdLegTemp;
  const Extended inlet = p.TempPGInlet;
  p.TempPGOutlet = cold + 10;

  TeplotniCyklus(p);

  // First-order lags: each moves dt / tau of its way; 1e-12 K covers extended rounding.
  ExpectNear(p.ColdLegTemp, cold + 10 * dt / tau, 1e-12L, "ColdLegTemp");
  ExpectNear(p.TempPGInlet, inlet + (p.HotLegTemp - inlet) * dt / tau, 1e-12L, "TempPGInlet");
}

// The plant shall start from a loop in balance: fuel, core, legs and steam generators keep
// their temperatures through a step at the power of the initial state.
TEST(PrimaryLoopSteadyState, InitialLoopKeepsItsTemperatures) {
  test::FakeServices s;
  TPlantState p{s.Services};
  InitPrimary(p);
  p.TimeStep = 0.05L;
  const Extended fuel = p.FuelTemp, mean = p.MeanTempPO, cold = p.ColdLegTemp, hot = p.HotLegTemp,
                 inlet = p.TempPGInlet, meanPG = p.MeanTempPG, outlet = p.TempPGOutlet;

  TeplotniCyklus(p);

  // Every balance cancels up to rounding of terms of about 3e9 W: some 1e-9 W, far below a
  // microkelvin of change.
  ExpectNear(p.FuelTemp, fuel, 1e-9L, "FuelTemp");
  ExpectNear(p.MeanTempPO, mean, 1e-9L, "MeanTempPO");
  ExpectNear(p.ColdLegTemp, cold, 1e-9L, "ColdLegTemp");
  ExpectNear(p.HotLegTemp, hot, 1e-9L, "HotLegTemp");
  ExpectNear(p.TempPGInlet, inlet, 1e-9L, "TempPGInlet");
  ExpectNear(p.MeanTempPG, meanPG, 1e-9L, "MeanTempPG");
  ExpectNear(p.TempPGOutlet, outlet, 1e-9L, "TempPGOutlet");
  ExpectNear(p.CoreThermalPower, 3e9L, 1e-3L, "CoreThermalPower");
  ExpectNear(p.AreaPGEffective, 24460, 1e-12L, "AreaPGEffective");
  EXPECT_EQ(p.MeanTempPOChange, p.MeanTempPO - mean);
}

struct TDisturbanceCase {
  const char* What;
  void (*Disturb)(TPlantState& p);
  Extended TPlantVariables::*Quantity;
  Extended (*ExpectedChange)(const TPlantState& p, Extended dt);  // K, by hand
};

// The plant shall heat the fuel with the reactor power (300 J/(kg K) x 83600 kg), cool the
// steam generators' primary side through 24460 m2 at 4700 W/(m2 K), and lag the cold leg.
TEST(PrimaryLoopSteadyState, DisturbancesMoveTheirTemperatures) {
  const TDisturbanceCase cases[] = {
      {"power 10 % up", [](TPlantState& p) { p.ReactorPower *= 1.1L; }, &TPlantVariables::FuelTemp,
       [](const TPlantState&, Extended dt) { return 3e8L * dt / (300 * 83600); }},
      {"secondary side 1 K colder", [](TPlantState& p) { p.TempPG -= 1; },
       &TPlantVariables::MeanTempPG,
       [](const TPlantState& p, Extended dt) {
         return -dt * 4700 * 24460 / (14.6L * p.DensityPG * p.CpPG);
       }},
      {"steam-generator outlet 1 K warmer", [](TPlantState& p) { p.TempPGOutlet += 1; },
       &TPlantVariables::ColdLegTemp,
       [](const TPlantState& p, Extended dt) { return dt / LegDelay(p.FlowPO, p.DensityPO); }},
  };
  for (const TDisturbanceCase& c : cases) {
    SCOPED_TRACE(c.What);
    test::FakeServices s;
    TPlantState p{s.Services};
    InitPrimary(p);
    const Extended dt = 0.05L;
    p.TimeStep = dt;
    c.Disturb(p);
    const Extended before = p.*c.Quantity;
    const Extended expected = c.ExpectedChange(p, dt);
    TeplotniCyklus(p);
    // The changes are 1e-3..1e-1 K; 1e-9 relative leaves room for rounding only.
    ExpectNear(p.*c.Quantity - before, expected, 1e-9L * std::fabs(expected), c.What);
  }
}

struct TRefStep {
  Extended SimTime;  // s
  bool StartPump;
  Extended ReactorPower;  // W
  std::uint8_t RcpCount;
  std::uint8_t RcpCountRef;
};

// The plant shall hold the pump count for the limitation system at its old value after a
// pump is lost until the reactor power falls below what the remaining pumps permit, and
// follow a rising count at once.
TEST_F(PrimaryLoopTest, PumpCountReferenceWaitsForThePowerToFall) {
  p.RcpGroup.Stop(false, 0);  // one of four lost
  const TRefStep steps[] = {
      {1, false, 3e9L, 3, 4},      {2, false, 2.25e9L, 3, 4},  // at, not below, 3 x 750 MW
      {3, false, 2.2499e9L, 3, 3}, {30, false, 3e9L, 3, 3},    // the lost pump has come to a stop
      {31, true, 3e9L, 4, 4},
  };
  for (const TRefStep& step : steps) {
    p.SimTime = step.SimTime;
    if (step.StartPump) p.RcpGroup.StartOne(p.SimTime);
    p.ReactorPower = step.ReactorPower;
    PrutokPO(p);
    EXPECT_EQ(p.RcpCount, step.RcpCount);
    EXPECT_EQ(p.RcpCountRef, step.RcpCountRef) << "at " << static_cast<double>(step.ReactorPower);
    EXPECT_EQ(p.MaxPowerByRunningRcp, step.RcpCount * 750e6L);
  }
}

// The plant shall add natural circulation, driven by the cold leg's excess density, when no
// pump is switched on.
TEST_F(PrimaryLoopTest, NaturalCirculationWithoutPumps) {
  p.RcpGroup.Init(0, 4, 4, kPumpRunTime);
  p.ColdLegTemp = 290;  // 732 kg/m3
  p.HotLegTemp = 320;   // 667 kg/m3
  PrutokPO(p);
  ExpectNear(p.FlowPO, std::sqrt(65 * 34.8255L / 600000) * p.FlowPONominal, 1e-9L, "FlowPO");
  EXPECT_EQ(p.RcpCount, 0);
  EXPECT_EQ(p.MaxPowerByRcp, 0);
}

// The plant shall report a hot leg denser than the cold leg without pumps as an invalid
// operation under "PrutokPO", keeping the pumps' delivery and the permitted powers.
TEST_F(PrimaryLoopTest, ReversedDensitiesAreReported) {
  p.RcpGroup.Stop(true, 0);  // all four coasting down: none switched on
  p.SimTime = 6.75L;
  p.ColdLegTemp = 300;  // 713 kg/m3
  p.HotLegTemp = 280;   // 751 kg/m3
  p.MaxPowerByRcp = 1;
  p.MaxPowerByRunningRcp = 2;
  const Extended density = p.DensityPO;

  PO_Vypocet(p);

  EXPECT_EQ(s.Faults.Reported,
            (std::vector<Fault>{{"Invalid floating point operation", "PrutokPO"}}));
  EXPECT_EQ(p.RcpCount, 0);
  // Four pumps each coasting down along 1 - sqrt(t / 27).
  ExpectNear(p.FlowPO, (1 - std::sqrt(p.SimTime / kPumpRunTime)) * density * 23.5L, 1e-9L,
             "FlowPO");
  EXPECT_EQ(p.MaxPowerByRcp, 1);
  EXPECT_EQ(p.MaxPowerByRunningRcp, 2);
}

// The plant shall report a standing loop as a division by zero under "TeplotniCyklus" and
// keep every loop temperature, and still balance the pressuriser.
TEST_F(PrimaryLoopTest, StandingLoopIsReported) {
  p.RcpGroup.Init(0, 4, 4, kPumpRunTime);
  p.HotLegTemp = p.ColdLegTemp;  // no density difference: no natural circulation
  const std::vector<Extended TPlantVariables::*> kept = {
      &TPlantVariables::FuelTemp,     &TPlantVariables::MeanTempPO,
      &TPlantVariables::ColdLegTemp,  &TPlantVariables::HotLegTemp,
      &TPlantVariables::TempPGInlet,  &TPlantVariables::MeanTempPG,
      &TPlantVariables::TempPGOutlet, &TPlantVariables::AreaPGEffective,
      &TPlantVariables::CpPO,         &TPlantVariables::DensityPO};
  std::vector<Extended> before;
  for (auto field : kept)
    before.push_back(p.*field);
  const Extended coolantMass = p.CoolantMassPO;

  PO_Vypocet(p);

  EXPECT_EQ(s.Faults.Reported,
            (std::vector<Fault>{{"Floating point division by zero", "TeplotniCyklus"}}));
  EXPECT_EQ(p.FlowPO, 0);
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(p.*kept[i], before[i]) << "quantity " << i;
  EXPECT_LT(p.CoolantMassPO, coolantMass);  // Kompenzator ran: 0.8 kg/s always leaves
}

struct TValveCase {
  const char* What;
  Extended MakeupValve, CleanWater, BoricAcid, Letdown;  // positions of [0], [6], [7], [1]
  Extended MakeupFlow, LetdownFlow;                      // kg/s, 15 kg/s at full travel
};

// The plant shall admit make-up up to the smaller of the make-up valve and the two water
// valves, let down through the letdown valve, and lose 0.8 kg/s of coolant always.
TEST_F(PrimaryLoopTest, MakeupLetdownAndCoolantMass) {
  const TValveCase cases[] = {
      {"make-up valve open, water valves closed", 100, 0, 0, 0, 0, 0},
      {"limited by the water valves", 100, 30, 20, 0, 7.5L, 0},
      {"limited by the make-up valve", 40, 30, 20, 0, 6, 0},
      {"make-up valve closed", 0, 50, 50, 0, 0, 0},
      {"letdown at 60 %", 0, 0, 0, 60, 0, 9},
      {"both at full flow", 100, 100, 0, 100, 15, 15},
  };
  const Extended dt = 0.05L;
  for (const TValveCase& c : cases) {
    SCOPED_TRACE(c.What);
    p.Regulators[vlMakeupPO].SetPosition(c.MakeupValve);
    p.Regulators[vlCleanCondensate].SetPosition(c.CleanWater);
    p.Regulators[vlBoricAcid].SetPosition(c.BoricAcid);
    p.Regulators[vlDischargePO].SetPosition(c.Letdown);
    p.TimeStep = dt;
    const Extended mass = p.CoolantMassPO;
    Kompenzator(p);
    ExpectNear(p.MakeupFlow, c.MakeupFlow, 1e-15L, "MakeupFlow");
    ExpectNear(p.LetdownFlow, c.LetdownFlow, 1e-15L, "LetdownFlow");
    // Masses near 2e5 kg carry 1e-14 kg of rounding.
    ExpectNear(p.CoolantMassPO - mass, dt * (c.MakeupFlow - c.LetdownFlow - 0.8L), 1e-9L,
               "CoolantMassPO change");
  }
}

struct TStageCase {
  std::uint16_t HeaterStage, SprayStage;
  Extended HeaterPower;  // W
  Extended SprayFlow;    // kg/s
};

// The plant shall give the pressuriser heaters 0, 270, 540, 1260 and 2520 kW by stage 1..5
// and the spray 0, 28.2 and 31.2 kg/s by stage 1..3.
TEST_F(PrimaryLoopTest, HeaterAndSprayStages) {
  const TStageCase cases[] = {
      {1, 1, 0, 0},       {2, 2, 270000, 28.2L}, {3, 3, 540000, 31.2L},
      {4, 1, 1260000, 0}, {5, 1, 2520000, 0},
  };
  for (const TStageCase& c : cases) {
    p.StepControls[scHeaters].Step = c.HeaterStage;
    p.StepControls[scSprays].Step = c.SprayStage;
    Kompenzator(p);
    EXPECT_EQ(p.HeaterPowerKO, c.HeaterPower) << "heater stage " << c.HeaterStage;
    EXPECT_EQ(p.SprayFlowKO, c.SprayFlow) << "spray stage " << c.SprayStage;
  }
}

// The plant shall split the pressuriser's coolant into saturated water and steam in its
// 79 m3, give the level of a 3 m cylinder, and move the saturation temperature with the heat
// of condensation, the heaters and the spray.
TEST_F(PrimaryLoopTest, PressuriserBalance) {
  // At 340 degC, a table point: water 610 kg/m3 and 8200 J/(kg K), steam 92.8 kg/m3 and
  // 12400 J/(kg K), latent heat 1027000 J/kg.
  const Extended dt = 0.05L;
  p.TimeStep = dt;
  p.TempKO = 340;
  p.DensityPO = 700;
  p.SteamVolumeKO = 59;
  p.SteamMassKO = 92.8L * 59 + 0.5L;  // 0.5 kg of steam condenses in the step
  p.ColdLegTemp = 290;
  p.Regulators[vlCleanCondensate].SetPosition(0);
  p.Regulators[vlBoricAcid].SetPosition(0);  // no make-up
  p.StepControls[scHeaters].Step = 2;        // 270 kW
  p.StepControls[scSprays].Step = 2;         // 28.2 kg/s
  // 20 m3 of water and 59 m3 of steam, plus the 0.8 kg/s that leaves in the step.
  p.CoolantMassPO = 220 * 700 + 610 * 20 + 92.8L * 59 + 0.8L * dt;

  Kompenzator(p);

  // Rounding of masses near 1.7e5 kg stays near 1e-11 kg, 1e-13 m3 of water.
  ExpectNear(p.MassKO, 17675.2L, 1e-9L, "MassKO");
  ExpectNear(p.WaterVolumeKO, 20, 1e-9L, "WaterVolumeKO");
  ExpectNear(p.SteamVolumeKO, 59, 1e-9L, "SteamVolumeKO");
  ExpectNear(p.LevelKO, 80 / (9 * kPiHand), 1e-9L, "LevelKO");
  ExpectNear(p.WaterMassKO, 12200, 1e-7L, "WaterMassKO");
  ExpectNear(p.SteamMassKO, 5475.2L, 1e-7L, "SteamMassKO");
  ExpectNear(p.CondensationKO, 10, 1e-6L, "CondensationKO");
  // 10 x 1027000 + 270000 - 28.2 x 8200 x (340 - 290)
  ExpectNear(p.NetHeatKO, -1022000, 1e-3L, "NetHeatKO");
  const Extended tempKO = 340 + dt * -1022000 / (12200 * 8200 + 5475.2L * 12400);
  ExpectNear(p.TempKO, tempKO, 1e-12L, "TempKO");
  // Between 330 degC (12.9 MPa) and 340 degC (14.6 MPa) of the saturation line.
  ExpectNear(p.PressurePO, (12.9L + (tempKO - 330) / 10 * 1.7L) * 1e6L, 1e-3L, "PressurePO");
}

}  // namespace
}  // namespace vormel

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <numbers>
#include <vector>

#include "plant/InitialState.h"
#include "plant/Reactor.h"
#include "plant/SecondaryCircuit.h"
#include "plant/Valves.h"
#include "support/CalcFaultReporter.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

constexpr Extended kPiHand = std::numbers::pi_v<Extended>;
constexpr Extended kFullPower = 3e9L;  // W

void ExpectNear(Extended actual, Extended expected, Extended tolerance, const char* what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance)
      << what << ": " << std::setprecision(20) << actual << " expected " << expected;
}

// Linear interpolation along the saturation line between the entries at t0 and t0 + 10 degC.
Extended Between(Extended t, Extended t0, Extended y0, Extended y1) {
  return y0 + (t - t0) / 10 * (y1 - y0);
}

// Mean coolant temperature of the initial state: 3e9 W through 24460 m2 at 4700 W/(m2 K)
// above the steam generators' 279.5 degC.
Extended StartingMeanTempPO() {
  return 279.5L + kFullPower / (4700 * 24460);
}

class InitialStateTest : public ::testing::Test {
 protected:
  void SetUp() override { InitPlant(p); }

  test::FakeServices s;
  TPlantState p{s.Services};
};

struct TQuantityCase {
  const char* Name;
  TPlantQuantity Field;
  Extended Expected;
  Extended Tolerance;
};

void ExpectQuantities(const TPlantState& p, const std::vector<TQuantityCase>& cases) {
  for (const TQuantityCase& c : cases)
    ExpectNear(c.Field.Of(p), c.Expected, c.Tolerance, c.Name);
}

// The plant shall start with the heat-balance flows of full power, and with valve and pump
// coefficients that make the starting valve positions pass exactly those flows.
TEST_F(InitialStateTest, StartingFlowsAreWhatTheValvesPass) {
  // Flows near 1e3 kg/s come out of a few extended operations: 1e-9 kg/s is ample.
  const std::vector<TQuantityCase> flows = {
      {"FlowTurbine", &TPlantVariables::FlowTurbine, 1426, 1e-9L},
      {"FlowLPTurbine", &TPlantVariables::FlowLPTurbine, 1126, 1e-9L},
      {"FlowNv", &TPlantVariables::FlowNv, 1486, 1e-9L},
      {"FlowSteamPG", &TPlantVariables::FlowSteamPG, 1636, 1e-9L},
      {"FlowVTOSteam", &TPlantVariables::FlowVTOSteam, 150, 1e-9L},
      {"FlowNTOSteam", &TPlantVariables::FlowNTOSteam, 300, 1e-9L},
      {"FlowNNSteam", &TPlantVariables::FlowNNSteam, 60, 1e-9L},
      {"FlowKond", &TPlantVariables::FlowKond, 1126, 1e-9L},
      {"FlowToNN", &TPlantVariables::FlowToNN, 1426, 1e-9L},
      {"FlowPGIn", &TPlantVariables::FlowPGIn, 1636, 1e-9L},
      {"FlowCoolingWater", &TPlantVariables::FlowCoolingWater, 34400, 1e-9L},
      {"FlowPSA", &TPlantVariables::FlowPSA, 0, 0},
      {"FlowPSK", &TPlantVariables::FlowPSK, 0, 0},
  };
  ExpectQuantities(p, flows);
  p.TimeStep = 0.05L;
  SO_Vypocet(p);
  EXPECT_TRUE(s.Faults.Reported.empty());
  ExpectQuantities(p, flows);
}

// The plant shall start at full power with zero reactivity, the loop temperatures of that
// power, the pressuriser at 346 degC with 62 m3 of water, and the secondary vessels at their
// starting levels.
TEST_F(InitialStateTest, StartingPlantQuantities) {
  const Extended meanTempPO = StartingMeanTempPO();                // about 305.6 degC
  const Extended densityPO = Between(meanTempPO, 300, 713, 691);   // kg/m3
  const Extended cpPO = Between(meanTempPO, 300, 5800, 6100);      // J/(kg K)
  const Extended flowPO = 23.5L * densityPO;                       // kg/s
  const Extended deltaT = kFullPower / (flowPO * cpPO);            // K across the core
  const Extended waterKO = 62 * Between(346, 340, 610, 574);       // kg
  const Extended steamKO = 17 * Between(346, 340, 92.8L, 113.6L);  // kg
  const Extended rods =
      3.5L * (2 * 0.002706L + 2 * 0.004026L + 0.005346L * (0.873L + 12 * 0.047L / 17));
  // Rods plus 40000 Pa above 15.7 MPa at 3e-11 per Pa; the fuel sits at its reference.
  const Extended boricAcid = (rods + 40000 * 3e-11L) / 0.018L;  // g/kg, about 3.56
  ASSERT_NEAR(static_cast<double>(boricAcid), 3.56, 0.005);
  // Temperatures to 1e-9 K and masses to 1e-6 kg: far above rounding, far below any
  // misplaced term.
  ExpectQuantities(
      p, {
             {"ReactorPower", &TPlantVariables::ReactorPower, kFullPower, 0},
             {"PrecursorPower", &TPlantVariables::PrecursorPower,
              kFullPower * 0.0065L / (3.3e-5L * 0.078L), 1e-6L},
             {"TotalReactivity", &TPlantVariables::TotalReactivity, 0, 0},
             {"MeanTempPO", &TPlantVariables::MeanTempPO, meanTempPO, 1e-9L},
             {"FuelTemp", &TPlantVariables::FuelTemp, meanTempPO + kFullPower / 3366000, 1e-9L},
             {"FlowPO", &TPlantVariables::FlowPO, flowPO, 1e-9L},
             {"FlowPONominal", &TPlantVariables::FlowPONominal, flowPO, 1e-9L},
             {"ColdLegTemp", &TPlantVariables::ColdLegTemp, meanTempPO - deltaT / 2, 1e-9L},
             {"HotLegTemp", &TPlantVariables::HotLegTemp, meanTempPO + deltaT / 2, 1e-9L},
             {"TempPGInlet", &TPlantVariables::TempPGInlet, meanTempPO + deltaT / 2, 1e-9L},
             {"TempPGOutlet", &TPlantVariables::TempPGOutlet, meanTempPO - deltaT / 2, 1e-9L},
             {"MeanTempPG", &TPlantVariables::MeanTempPG, 305, 0},
             {"TempKO", &TPlantVariables::TempKO, 346, 0},
             {"PressurePO", &TPlantVariables::PressurePO, 15.74e6L, 1e-6L},
             {"LevelKO", &TPlantVariables::LevelKO, 62 * 4 / (9 * kPiHand), 1e-12L},
             {"WaterMassKO", &TPlantVariables::WaterMassKO, waterKO, 1e-6L},
             {"SteamMassKO", &TPlantVariables::SteamMassKO, steamKO, 1e-6L},
             {"CoolantMassPO", &TPlantVariables::CoolantMassPO, 220 * densityPO + waterKO + steamKO,
              1e-6L},
             {"BoricAcidConc", &TPlantVariables::BoricAcidConc, boricAcid, 1e-12L},
             {"MaxPowerByRcp", &TPlantVariables::MaxPowerByRcp, kFullPower, 0},
             {"ReactorPeriod", &TPlantVariables::ReactorPeriod, 99999, 0},
             {"TempPG", &TPlantVariables::TempPG, 279.5L, 0},
             {"PressureHPK", &TPlantVariables::PressureHPK, Between(279.5L, 270, 5.5e6L, 6.4e6L),
              1e-6L},
             {"LevelPG", &TPlantVariables::LevelPG, 2.5L, 0},
             {"MassPG", &TPlantVariables::MassPG,
              2.5L * 14.75L * 14.6L * Between(279.5L, 270, 768, 751), 1e-6L},
             {"LevelNN", &TPlantVariables::LevelNN, 2.5L, 0},
             {"MassNN", &TPlantVariables::MassNN, 2.5L * 44 * 3.1L * Between(175, 170, 897, 887),
              1e-6L},
             {"LevelKond", &TPlantVariables::LevelKond, 0.8L, 0},
             {"MassKond", &TPlantVariables::MassKond,
              0.8L * 17.5L * 17.5L * Between(47, 40, 992, 988), 1e-6L},
             {"SpeedTG", &TPlantVariables::SpeedTG, 3000, 0},
             {"PowerElNet", &TPlantVariables::PowerElNet, 0, 0},
             {"HouseLoad", &TPlantVariables::HouseLoad, 0, 0},
         });
  EXPECT_EQ(p.RcpCount, 4);
  EXPECT_EQ(p.RcpCountRef, 4);
  EXPECT_TRUE(p.BreakerClosed);
  EXPECT_TRUE(p.StopValvesOpen);
}

// The plant shall open the boric-acid and clean-water valves to whole positions whose
// make-up concentration matches the coolant's.
TEST_F(InitialStateTest, MakeupValvesMatchTheCoolant) {
  const Extended a6 = p.Regulators[vlCleanCondensate].GetPosition();
  const Extended a7 = p.Regulators[vlBoricAcid].GetPosition();
  // a7 = 3.560 x 100 / (15 - 3.560) = 31.1 -> 31; a6 = 31 x 15 / 3.560 - 31 = 99.6 -> 100.
  EXPECT_EQ(a7, 31);
  EXPECT_EQ(a6, 100);
  // Rounding a7 and a6 by up to half a position each moves 15 a7 / (a6 + a7) by at most
  // 15 (0.5 a6 + 0.5 a7) / (a6 + a7)^2 = 0.057 g/kg.
  ExpectNear(15 * a7 / (a6 + a7), p.BoricAcidConc, 0.06L, "make-up concentration");
}

struct TRegulatorStart {
  const char* Name;
  const TRegulator* Regulator;
  bool Direct, Auto;
  Extended DeadBand, Step, Position, InputLow, InputHigh, InputValue;
};

// Checks every valve positioner, step control, pump group and the rod regulator against
// their start-up parameters.
void ExpectStartingControllers(const TPlantState& p) {
  const Extended power = kFullPower;
  const Extended turbine = p.TurbinePowerSetpoint;
  const TRegulatorStart regulators[] = {
      {"[0] make-up", &p.Regulators[vlMakeupPO], false, true, 5, 5, 0, 8.57L, 8.77L, 8.67L},
      {"[1] letdown", &p.Regulators[vlDischargePO], true, true, 5, 5, 0, 8.77L, 8.97L, 8.87L},
      {"[2] feedwater", &p.Regulators[vlFeedwater], false, true, 1, 1, 50, 2.45L, 2.65L, 2.55L},
      {"[3] condensate", &p.Regulators[vlCondensateToNN], false, true, 1, 1, 80, 2.45L, 2.65L,
       2.55L},
      {"[4] condenser make-up", &p.Regulators[vlMakeupKond], false, true, 5, 5, 0, 0.7L, 0.8L,
       0.8L},
      {"[5] condensate drain", &p.Regulators[vlDischargeKond], true, true, 5, 5, 0, 0.8L, 0.9L,
       0.8L},
      {"[6] clean water", &p.Regulators[vlCleanCondensate], true, false, 1, 1, 100, 0, 0, 0},
      {"[7] boric acid", &p.Regulators[vlBoricAcid], true, false, 1, 1, 31, 0, 0, 0},
      {"[8] reactor power", &p.Regulators[vlReactorPower], false, true, 1, 1, 80, 0.99L * power,
       1.01L * power, power},
      {"[11] turbine power", &p.Regulators[vlTurbinePower], false, true, 0.05L, 0.05L, 50,
       0.99L * turbine, 1.01L * turbine, turbine},
      {"[12] extraction steam", &p.Regulators[vlSteamNTO], true, false, 5, 5, 100, 0, 0, 0},
      {"[13] heater steam", &p.Regulators[vlSteamVTO], true, false, 5, 5, 100, 0, 0, 0},
      {"[14] tank steam", &p.Regulators[vlSteamNN], true, false, 5, 5, 100, 0, 0, 0},
      {"[15] atmospheric dump", &p.Regulators[vlSteamDumpAtm], true, true, 5, 5, 0, 6.9e6L, 7.1e6L,
       7e6L},
      {"condenser dump", &p.SteamDumpCondRegulator, true, true, 1, 1, 0, 6.5e6L, 6.7e6L, 6.6e6L},
      {"turbine valve", &p.TurbineValvePressureRegulator, true, true, 1, 1, 50, 6.2e6L, 6.35e6L,
       6.3e6L},
  };
  for (const TRegulatorStart& r : regulators) {
    SCOPED_TRACE(r.Name);
    const TRegulatorRecord& g = r.Regulator->Record();
    EXPECT_EQ(g.Direct, r.Direct);
    EXPECT_EQ(g.Auto, r.Auto);
    EXPECT_FALSE(g.Lock);
    EXPECT_FALSE(g.Hold);
    EXPECT_EQ(g.PosMin, 0);
    EXPECT_EQ(g.PosMax, 100);
    // Bands near 3e9 W are products of two decimals: 1e-6 W covers their rounding.
    ExpectNear(g.DeadBand, r.DeadBand, 1e-15L, "DeadBand");
    ExpectNear(g.Step, r.Step, 1e-15L, "Step");
    ExpectNear(g.Position, r.Position, 0, "Position");
    ExpectNear(g.InputLow, r.InputLow, 1e-6L, "InputLow");
    ExpectNear(g.InputHigh, r.InputHigh, 1e-6L, "InputHigh");
    ExpectNear(g.InputValue, r.InputValue, 1e-6L, "InputValue");
  }
  for (const TRegulatorSO_P* r : {&p.SteamDumpCondRegulator, &p.TurbineValvePressureRegulator}) {
    EXPECT_EQ(r->SetPointSpare, 50000);
    EXPECT_EQ(r->Pid.Output, 0);
    EXPECT_EQ(r->Pid.Error1, 0);
    EXPECT_EQ(r->Pid.Error2, 0);
    EXPECT_EQ(r->Pid.Gain, 1.0L);
    EXPECT_EQ(r->Pid.IntegralTime, 10.0L);
    // Held as a double literal in the PID: equal to 0.16666 to double precision.
    ExpectNear(r->Pid.DerivativeTime, 0.16666L, 1e-15L, "DerivativeTime");
  }
  EXPECT_EQ(p.SteamDumpCondRegulator.SetPoint, 6.6e6L);
  EXPECT_EQ(p.TurbineValvePressureRegulator.SetPoint, 6.3e6L);

  // Sprays: stages 1..3 at 1; heaters: 1..5 at 1; both automatic.
  const std::uint16_t stepControls[2][3] = {{1, 3, 1}, {1, 5, 1}};
  for (int i = 0; i < 2; ++i) {
    const TStepControl& c = p.StepControls[i];
    EXPECT_EQ(c.Step, stepControls[i][0]) << "step control " << i;
    EXPECT_EQ(c.MaxStep, stepControls[i][1]) << "step control " << i;
    EXPECT_EQ(c.MinStep, stepControls[i][2]) << "step control " << i;
    EXPECT_TRUE(c.Auto);
    EXPECT_FALSE(c.Lock);
    EXPECT_FALSE(c.Hold);
  }

  struct {
    const char* Name;
    const TCerpadla* Group;
    std::uint8_t Running, Nominal, Count;
  } const pumps[] = {
      {"coolant", &p.RcpGroup, 4, 4, 4},
      {"feedwater", &p.FeedPumpGroup, 2, 2, 3},
      {"condensate", &p.CondensatePumpGroup, 3, 3, 4},
      {"cooling water", &p.CoolingPumpGroup, 2, 2, 2},
  };
  for (const auto& g : pumps) {
    SCOPED_TRACE(g.Name);
    EXPECT_EQ(g.Group->Running, g.Running);
    EXPECT_EQ(g.Group->Nominal, g.Nominal);
    EXPECT_EQ(g.Group->Count, g.Count);
    EXPECT_EQ(g.Group->RunTime, 27);
    ASSERT_EQ(g.Group->Pumps.size(), g.Count);
    for (std::size_t i = 0; i < g.Count; ++i) {
      EXPECT_EQ(g.Group->Pumps[i].State, i < g.Running ? psRunning : psStopped) << "pump " << i;
      EXPECT_EQ(g.Group->Pumps[i].ChangeTime, 0) << "pump " << i;
    }
  }

  const TRegulator_R& rods = p.ReactorRegulator;
  const std::int32_t positions[5] = {350, 350, 350, 350, 250};
  for (std::uint8_t id = 1; id <= 5; ++id)
    EXPECT_EQ(rods.GetGroupPosition(id), positions[id - 1]) << "rod group " << int{id};
  EXPECT_EQ(rods.GetCurrentGroup(), 5);
  EXPECT_EQ(rods.TempBand, 0.5L);
  EXPECT_EQ(rods.PressureSpare2, 50000);
  EXPECT_EQ(rods.PressureSpare1, 15000000);
  ExpectNear(rods.TempSetPoint, StartingMeanTempPO(), 1e-9L, "rod TempSetPoint");
  EXPECT_EQ(rods.PressureSetPoint, 6300000);
  EXPECT_EQ(rods.PowerSetPoint, power);
  EXPECT_EQ(rods.Pid.Output, 0);
  EXPECT_EQ(rods.Pid.Error1, 0);
}

// The plant shall give every controller its start-up position, band and mode.
TEST_F(InitialStateTest, ControllersStartAtTheirParameters) {
  ExpectStartingControllers(p);
}

// The plant shall start with the clocks at zero, a 0.1 s step, speed 6 and the shared
// set-points (the unit's modes and power target: tests/control/UnitStateTest.cpp).
TEST_F(InitialStateTest, ClocksAndSetPoints) {
  ExpectQuantities(
      p,
      {
          {"TimeStep", &TPlantVariables::TimeStep, 0.1L, 0},
          {"SimTime", &TPlantVariables::SimTime, 0, 0},
          {"SecondAccumulator", &TPlantVariables::SecondAccumulator, 0, 0},
          {"PublishAccumulator", &TPlantVariables::PublishAccumulator, 0, 0},
          {"SteamPressureNominal", &TPlantVariables::SteamPressureNominal, 6.3e6L, 0},
          {"SteamPressureBandHigh", &TPlantVariables::SteamPressureBandHigh, 200000, 0},
          {"SteamPressureBandLow", &TPlantVariables::SteamPressureBandLow, -200000, 0},
          {"SteamDumpCondOffset", &TPlantVariables::SteamDumpCondOffset, 300000, 0},
          {"SteamDumpAtmOffset", &TPlantVariables::SteamDumpAtmOffset, 700000, 0},
          {"MeanTempPOSetpoint", &TPlantVariables::MeanTempPOSetpoint, StartingMeanTempPO(), 1e-9L},
          {"ReactorPowerSetpoint", &TPlantVariables::ReactorPowerSetpoint, kFullPower, 0},
          {"TurbinePowerSetpoint", &TPlantVariables::TurbinePowerSetpoint, p.PowerTG, 0},
      });
  EXPECT_EQ(p.SimulationSpeed, 6);
  // The fake clock stands at 23:36:09.123; a date-time near 46000 days rounds to 1e-11 days.
  EXPECT_NEAR(p.WallClockElapsed, (23 * 3600 + 36 * 60 + 9.123) / 86400, 1e-9);
  EXPECT_TRUE(s.Announcer.Made.empty());
}

// Runs the primary and the secondary step as the calculation cycle does, each under its
// guard.
void CalcSteps(TPlantState& p) {
  RunGuarded(p.Services.Faults, "PO_Vypocet", [&] { PO_Vypocet(p); });
  RunGuarded(p.Services.Faults, "SO_Vypocet", [&] { SO_Vypocet(p); });
}

// The plant shall return every plant quantity and actuator to the initial state when a run
// starts again, whatever the previous run left.
TEST_F(InitialStateTest, InitialisationUndoesAPreviousRun) {
  test::FakeServices otherServices;
  TPlantState used{otherServices.Services};
  InitPlant(used);
  // A run that moves everything it can: dumps open, a pump lost, rods in, heaters on, valves
  // by hand, another speed.
  used.Regulators[vlSteamDumpAtm].SetPosition(40);
  used.SteamDumpCondRegulator.SetPosition(30);
  used.RcpGroup.Stop(false, 0);
  used.FeedPumpGroup.StartOne(0);
  used.ReactorRegulator.SetGroupPosition(5, 244);
  used.StepControls[scHeaters].Step = 5;
  used.StepControls[scSprays].SetManual();
  used.Regulators[vlMakeupPO].SetManual();
  used.Regulators[vlMakeupPO].SetPosition(60);
  used.Regulators[vlBoricAcid].SetPosition(80);
  used.Regulators[vlTurbinePower].Init(true, false, 1, 1, 0, 100, 20, 1, 2, 3);
  used.TurbineValvePressureRegulator.Pid.Step(50000);
  used.ReactorRegulator.Pid.Step(50000);
  for (int i = 0; i < 100000 && used.SimTime < 20; ++i)
    CalcSteps(used);
  used.ReactorRegulator.SetGroupPosition(5, 120);
  used.ReactorRegulator.SetCurrentGroup(4);
  used.SimulationSpeed = 9;
  used.BreakerClosed = false;
  ASSERT_GE(used.SimTime, 20);
  ASSERT_GT(std::fabs(used.MassPG - p.MassPG), 1000);  // the run did change the plant

  InitPlant(used);

  const std::vector<TPlantQuantity> fields = {
      &TPlantVariables::ReactorPower,
      &TPlantVariables::PrecursorPower,
      &TPlantVariables::TotalReactivity,
      &TPlantVariables::BoricAcidConc,
      &TPlantVariables::BoricAcidMass,
      &TPlantVariables::CoolantMassPO,
      &TPlantVariables::MeanTempPO,
      &TPlantVariables::FuelTemp,
      &TPlantVariables::ColdLegTemp,
      &TPlantVariables::MeanTempPG,
      &TPlantVariables::FlowPO,
      &TPlantVariables::MaxPowerByRcp,
      &TPlantVariables::MakeupFlow,
      &TPlantVariables::PressurePO,
      &TPlantVariables::TempKO,
      &TPlantVariables::LevelKO,
      &TPlantVariables::SteamMassKO,
      &TPlantVariables::CondensationKO,
      &TPlantVariables::HeaterPowerKO,
      &TPlantVariables::SprayFlowKO,
      &TPlantVariables::TempPG,
      &TPlantVariables::PressureHPK,
      &TPlantVariables::MassPG,
      &TPlantVariables::FlowTurbine,
      &TPlantVariables::FlowPSA,
      &TPlantVariables::FlowPSK,
      &TPlantVariables::KTurbineValve,
      &TPlantVariables::PressureExtraction,
      &TPlantVariables::PowerTG,
      &TPlantVariables::PowerElNet,
      &TPlantVariables::HouseLoad,
      &TPlantVariables::SpeedTG,
      &TPlantVariables::TempKond,
      &TPlantVariables::MassKond,
      &TPlantVariables::MassNN,
      &TPlantVariables::TempCWOut,
      &TPlantVariables::KFeedPumps,
      &TPlantVariables::UnitPowerTarget,
      &TPlantVariables::ReactorPowerDemand,
      &TPlantVariables::TurbinePowerSetpoint,
      &TPlantVariables::ReactorPeriod,
      &TPlantVariables::PowerOneSecondAgo,
      &TPlantVariables::TimeStep,
      &TPlantVariables::SimTime,
      &TPlantVariables::SecondAccumulator,
      &TPlantVariables::PublishAccumulator,
  };
  // The same calculation from the same settings: equal to the last bit.
  for (std::size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(fields[i].Of(used), fields[i].Of(p)) << "quantity " << i;
  EXPECT_EQ(used.RcpCountRef, p.RcpCountRef);
  EXPECT_EQ(used.BreakerClosed, p.BreakerClosed);
  EXPECT_EQ(used.SimulationSpeed, 6);
  ExpectStartingControllers(used);
}

// The plant shall stay at its starting state for two minutes without any control.
TEST_F(InitialStateTest, StartingStateIsSteady) {
  // The explicit kinetics on the stiff prompt term keep the step near the stability limit,
  // and the power rides a sawtooth of a few tenths of a per cent; the 0.8 kg/s that always
  // leaves the primary lowers its pressure by about 0.1 % in two minutes. A sign or constant
  // wrong in any balance moves hundreds of megawatts, several kelvin and per cent within
  // seconds. Hence 1 % on power and pressures, 0.5 K on the coolant and 0.1 m on the levels.
  const Extended pressurePO = p.PressurePO;
  const Extended pressureHPK = p.PressureHPK;
  const Extended meanTempPO = p.MeanTempPO;
  const Extended levelKO = p.LevelKO;
  const Extended levelPG = p.LevelPG, levelNN = p.LevelNN, levelKond = p.LevelKond;
  Extended worstPower = 0, worstPO = 0, worstHPK = 0, worstTemp = 0, worstLevel = 0;
  int cycles = 0;
  while (p.SimTime < 120 && cycles < 100000) {
    CalcSteps(p);
    ++cycles;
    worstPower = std::max(worstPower, std::fabs(p.ReactorPower / kFullPower - 1));
    worstPO = std::max(worstPO, std::fabs(p.PressurePO / pressurePO - 1));
    worstHPK = std::max(worstHPK, std::fabs(p.PressureHPK / pressureHPK - 1));
    worstTemp = std::max(worstTemp, std::fabs(p.MeanTempPO - meanTempPO));
    worstLevel =
        std::max({worstLevel, std::fabs(p.LevelKO - levelKO), std::fabs(p.LevelPG - levelPG),
                  std::fabs(p.LevelNN - levelNN), std::fabs(p.LevelKond - levelKond)});
    ASSERT_LE(p.TimeStep, 0.05L);
  }
  EXPECT_TRUE(s.Faults.Reported.empty());
  EXPECT_GE(p.SimTime, 120);
  EXPECT_GE(cycles, 20 * 120);  // at most 0.05 s a step
  EXPECT_LT(worstPower, 0.01L);
  EXPECT_LT(worstPO, 0.01L);
  EXPECT_LT(worstHPK, 0.01L);
  EXPECT_LT(worstTemp, 0.5L);
  EXPECT_LT(worstLevel, 0.1L);
}

}  // namespace
}  // namespace vormel

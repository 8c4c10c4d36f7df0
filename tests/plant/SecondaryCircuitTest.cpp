#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <vector>

#include "plant/InitialState.h"
#include "plant/SecondaryCircuit.h"
#include "plant/Valves.h"
#include "support/CalcFaultReporter.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

using test::Fault;

constexpr Extended kDt = 0.05L;  // s

void ExpectNear(Extended actual, Extended expected, Extended tolerance, const char* what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance)
      << what << ": " << std::setprecision(20) << actual << " expected " << expected;
}

// Turbine valve at its starting half travel with a coefficient of 2^-13 kg/(s Pa) and a
// pressure drop chosen so that it passes exactly `flow` kg/s, without rounding.
void SetTurbineFlow(TPlantState& p, Extended flow) {
  p.TurbineValvePressureRegulator.SetPosition(50);
  p.KTurbineValve = std::ldexp(1.0L, -13);
  p.PressureKond = 10000;
  p.PressureHPK = 10000 + flow * 2 * 8192;
}

// Extraction valve fully open with a coefficient of 2^-10 kg/(s Pa) and a pressure drop that
// makes exactly `flow` kg/s before the limit to half the turbine flow.
void SetExtractionFlow(TPlantState& p, Extended flow) {
  p.Regulators[vlSteamNTO].SetPosition(100);
  p.KNTOSteam = std::ldexp(1.0L, -10);
  p.PressureNTO = 600000;
  p.PressureExtraction = 600000 + flow * 1024;
}

class SecondaryCircuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPlant(p);
    p.TimeStep = kDt;
  }

  void Step() {
    RunGuarded(p.Services.Faults, "SO_Vypocet", [&] { SO_Vypocet(p); });
  }

  test::FakeServices s;
  TPlantState p{s.Services};
};

struct TStopValveCase {
  const char* What;
  Extended TurbineValve;   // per cent
  Extended HeatingValves;  // per cent, Regulators[12..14]
  bool HeaterAboveExtraction;
  Extended FlowNTOSteam;  // kg/s
};

// The plant shall pass no turbine, heater or tank steam with the stop valves closed, whatever
// the valve positions, and let the low-pressure heater's extraction flow only backwards.
TEST_F(SecondaryCircuitTest, ClosedStopValvesPassNoSteam) {
  const TStopValveCase cases[] = {
      {"valves as at start", 50, 100, false, 0},
      {"valves fully open", 100, 100, false, 0},
      {"heating valves half open", 100, 50, false, 0},
      // 2^-10 kg/(s Pa) x (-20480 Pa)
      {"heater 20480 Pa above the extraction", 50, 100, true, -20},
  };
  for (const TStopValveCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    p.StopValvesOpen = false;
    p.TurbineValvePressureRegulator.SetPosition(c.TurbineValve);
    for (int valve : {12, 13, 14})
      p.Regulators[valve].SetPosition(c.HeatingValves);
    if (c.HeaterAboveExtraction) SetExtractionFlow(p, -20);

    Step();

    EXPECT_EQ(p.FlowTurbine, 0);
    EXPECT_EQ(p.FlowVTOSteam, 0);
    EXPECT_EQ(p.FlowNNSteam, 0);
    EXPECT_EQ(p.FlowSteamPG, 0);
    EXPECT_EQ(p.FlowNTOSteam, c.FlowNTOSteam);
    EXPECT_EQ(p.FlowLPTurbine, -c.FlowNTOSteam);
  }
}

struct TExtractionCase {
  Extended Computed;      // kg/s, from the valve and the pressure drop
  Extended FlowNTOSteam;  // kg/s
  Extended FlowLPTurbine;
};

// The plant shall limit the extraction steam to half the turbine flow and pass the rest to
// the low-pressure part.
TEST_F(SecondaryCircuitTest, ExtractionIsLimitedToHalfTheTurbineFlow) {
  const TExtractionCase cases[] = {
      {250, 200, 200},
      {200, 200, 200},
      {150, 150, 250},
      {-20, -20, 420},
  };
  for (const TExtractionCase& c : cases) {
    SetUp();
    SetTurbineFlow(p, 400);
    SetExtractionFlow(p, c.Computed);
    Step();
    EXPECT_EQ(p.FlowTurbine, 400);
    EXPECT_EQ(p.FlowNTOSteam, c.FlowNTOSteam) << "computed " << static_cast<double>(c.Computed);
    EXPECT_EQ(p.FlowLPTurbine, c.FlowLPTurbine) << "computed " << static_cast<double>(c.Computed);
  }
}

struct TSpeedCase {
  const char* What;
  bool BreakerClosed;
  Extended FlowTurbine;   // kg/s
  Extended FlowNTOSteam;  // kg/s; 0 with the extraction valve closed
  Extended SpeedBefore;   // rpm
  Extended Speed;         // rpm, by hand
};

// The plant shall hold 3000 rpm with the breaker closed and, with it open, relax the speed
// toward 20 rpm per kg/s of mean steam flow, 150 kg/s holding 3000 rpm, with 4 s per step.
TEST_F(SecondaryCircuitTest, SpeedWithTheBreakerOpenAndClosed) {
  const TSpeedCase cases[] = {
      {"open, 150 kg/s through both parts", false, 150, 0, 3000, 3000},
      {"open, 200 and 100 kg/s", false, 200, 100, 3000, 3000},
      {"open, 400 kg/s", false, 400, 0, 3000, 3000 + (400 - 150) * kDt / 4},
      {"open, no steam", false, 0, 0, 3000, 3000 - 150 * kDt / 4},
      {"open, 150 kg/s from 2000 rpm", false, 150, 0, 2000, 2000 + (150 - 100) * kDt / 4},
      {"closed", true, 400, 0, 2900, 3000},
  };
  for (const TSpeedCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    p.BreakerClosed = c.BreakerClosed;
    p.SpeedTG = c.SpeedBefore;
    SetTurbineFlow(p, c.FlowTurbine);
    if (c.FlowNTOSteam != 0) {
      SetExtractionFlow(p, c.FlowNTOSteam);
    } else {
      p.Regulators[vlSteamNTO].SetPosition(0);
    }
    Step();
    ExpectNear(p.SpeedTG, c.Speed, 1e-12L, "SpeedTG");
    if (!c.BreakerClosed) {
      EXPECT_EQ(p.PowerElNet, 0);
    }
  }
}

// The plant shall deliver 0.88 of the gross power less 60 MW of house load to the grid while
// the breaker is closed.
TEST_F(SecondaryCircuitTest, NetPowerWithTheBreakerClosed) {
  // With the extraction valve closed the gross power is proportional to the turbine flow
  // (the enthalpies come from the temperatures of the previous step): a first step gives the
  // power per kg/s, a second, from the same state, the flow for 1000 MW.
  SetTurbineFlow(p, 400);
  p.Regulators[vlSteamNTO].SetPosition(0);
  Step();
  const Extended powerPerFlow = p.PowerTG / 400;

  SetUp();
  SetTurbineFlow(p, 400);
  p.Regulators[vlSteamNTO].SetPosition(0);
  p.KTurbineValve *= 1e9L / (400 * powerPerFlow);
  Step();
  ASSERT_NEAR(static_cast<double>(p.PowerTG), 1e9, 1e-3);
  ExpectNear(p.PowerElNet, 820e6L, 1e-3L, "PowerElNet");
  EXPECT_EQ(p.HouseLoad, 60e6L);
}

struct TCoolingCase {
  std::uint8_t PumpsRunning;
  Extended Flow;  // kg/s
};

// The plant shall circulate 34400 kg/s of cooling water with both pumps at full delivery,
// take it at 27.5 degC at an outdoor 15 degC, and warm it by the heat the condenser gives off
// through its conductance of 1.392e8 W/K.
TEST_F(SecondaryCircuitTest, CoolingWater) {
  const TCoolingCase cases[] = {{2, 34400}, {1, 17200}, {0, 0}};
  for (const TCoolingCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.PumpsRunning));
    SetUp();
    p.CoolingPumpGroup.Init(c.PumpsRunning, 2, 2, 27);
    p.AmbientTemp = 15;
    Step();
    EXPECT_EQ(p.FlowCoolingWater, c.Flow);
    EXPECT_EQ(p.TempCWIn, 27.5L);
    // Heat taken up by the water = heat given off by the condenser; terms near 1e9 W round
    // to some 1e-9 W.
    ExpectNear(p.FlowCoolingWater * p.CpCoolingWater * (p.TempCWOut - p.TempCWIn),
               1.392e8L * (p.TempKond - p.TempCWMean), 1e-3L, "heat balance");
    ExpectNear(p.TempCWMean, (p.TempCWIn + p.TempCWOut) / 2, 1e-15L, "TempCWMean");
    if (c.PumpsRunning == 0)
      ExpectNear(p.TempCWOut, 2 * p.TempKond - p.TempCWIn, 1e-12L, "TempCWOut");
  }
}

struct TMassCase {
  const char* What;
  Extended AtmosphericDump, CondenserDump, CondenserMakeup, CondensateDrain;  // per cent
  Extended RatePG, RateKond, RateNN;                                          // kg/s, by hand
};

// The plant shall balance the steam-generator, condenser and feedwater-tank masses with the
// steam dumps (1000 kg/s at full travel) and the condenser make-up and drain (160 kg/s).
TEST_F(SecondaryCircuitTest, MassBalances) {
  const TMassCase cases[] = {
      {"at start, in balance", 0, 0, 0, 0, 0, 0, 0},
      {"atmospheric dump half open", 50, 0, 0, 0, -500, 0, 0},
      {"condenser dump at 20 %", 0, 20, 0, 0, -200, 200, 0},
      {"condenser make-up half open", 0, 0, 50, 0, 0, 80, 0},
      {"condensate drain at 25 %", 0, 0, 0, 25, 0, 0, -40},
  };
  for (const TMassCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    p.Regulators[vlSteamDumpAtm].SetPosition(c.AtmosphericDump);
    p.SteamDumpCondRegulator.SetPosition(c.CondenserDump);
    p.Regulators[vlMakeupKond].SetPosition(c.CondenserMakeup);
    p.Regulators[vlDischargeKond].SetPosition(c.CondensateDrain);
    const Extended pg = p.MassPG, kond = p.MassKond, nn = p.MassNN;
    Step();
    // The starting flows cancel to some 1e-13 kg/s; masses near 3e5 kg round to 1e-13 kg.
    ExpectNear(p.MassPG - pg, c.RatePG * kDt, 1e-9L, "MassPG");
    ExpectNear(p.MassKond - kond, c.RateKond * kDt, 1e-9L, "MassKond");
    ExpectNear(p.MassNN - nn, c.RateNN * kDt, 1e-9L, "MassNN");
  }
}

struct THeatCase {
  const char* Name;
  Extended TPlantVariables::*Temperature;
  Extended (*Rate)(const TPlantState& p);  // K/s, by hand
};

// Saturation properties of the starting temperatures, read by hand from the steam table.
constexpr Extended kLatentPG = 1605e3L + 0.95L * (1543e3L - 1605e3L);  // J/kg at 279.5 degC
constexpr Extended kSteamPG = 2790e3L + 0.95L * (2780e3L - 2790e3L);   // J/kg at 279.5 degC
constexpr Extended kWaterNN = 719e3L + 0.5L * (763e3L - 719e3L);       // J/kg at 175 degC
constexpr Extended kWaterVTO = 898e3L + 0.75L * (944e3L - 898e3L);     // J/kg at 217.5 degC
constexpr Extended kWaterNTO = 632e3L + 0.5L * (676e3L - 632e3L);      // J/kg at 155 degC
constexpr Extended kWaterKond = 168e3L + 0.7L * (209e3L - 168e3L);     // J/kg at 47 degC
constexpr Extended kCpVTO = 4600, kCpNN = 4400, kCpNTO = 4300, kCpKond = 4200;     // J/(kg K)
constexpr Extended kMassPG = 2.5L * 14.75L * 14.6L * (768 + 0.95L * (751 - 768));  // kg
constexpr Extended kMassNN = 2.5L * 44 * 3.1L * (897 + 0.5L * (887 - 897));        // kg
constexpr Extended kMassKond = 0.8L * 17.5L * 17.5L * (992 + 0.7L * (988 - 992));  // kg
// Cooling water of the starting state: 34400 kg/s at 4200 J/(kg K) from 20 degC past a
// condenser at 47 degC; the outlet solves F c (out - in) = 1.392e8 (47 - (in + out) / 2).
constexpr Extended kCapacityCW = 34400 * 4200.0L;  // W/K
constexpr Extended kTempCWOut =
    (1.392e8L * 47 + (kCapacityCW - 6.96e7L) * 20) / (kCapacityCW + 6.96e7L);

// The plant shall move each secondary temperature by the net heat into its vessel over the
// vessel's heat capacity.
TEST_F(SecondaryCircuitTest, HeatBalancesOfTheFirstStep) {
  // Each balance uses the temperatures already updated above it in the step. The expansion
  // end states come from the turbine tables (tested with the steam tables) and are read from
  // the step itself.
  const THeatCase cases[] = {
      {"TempPG", &TPlantVariables::TempPG,
       [](const TPlantState&) {
         return (4700 * 24460 * (305 - 279.5L) - 1636 * kCpVTO * (279.5L - 217.5L) -
                 1636 * kLatentPG) /
                (kMassPG * kCpVTO);
       }},
      {"TempKond", &TPlantVariables::TempKond,
       [](const TPlantState& p) {
         return ((p.EnthalpyExhaust - kWaterKond) * 1126 -
                 1.392e8L * (47 - (20 + kTempCWOut) / 2)) /
                (kMassKond * kCpKond);
       }},
      {"TempNTO", &TPlantVariables::TempNTO,
       [](const TPlantState& p) {
         return ((p.EnthalpyExtraction - kWaterNTO) * 300 - 1126 * kCpKond * (155 - p.TempKond)) /
                (171000 * kCpNTO);
       }},
      {"TempNN", &TPlantVariables::TempNN,
       [](const TPlantState& p) {
         return ((kSteamPG - kWaterNN) * 60 - 1426 * kCpNTO * (175 - p.TempNTO)) /
                (kMassNN * kCpNN);
       }},
      {"TempVTO", &TPlantVariables::TempVTO,
       [](const TPlantState& p) {
         return ((kSteamPG - kWaterVTO) * 150 - 1486 * kCpNN * (217.5L - p.TempNN)) /
                (171000 * kCpVTO);
       }},
  };
  const TPlantVariables before = p;
  Step();
  ASSERT_TRUE(s.Faults.Reported.empty());
  for (const THeatCase& c : cases) {
    const Extended change = p.*c.Temperature - before.*c.Temperature;
    // The properties are exact table interpolations; what is left is rounding of net heats
    // of 1e5..1e9 W, some 1e-9 of the change at most, and 1e-15 K of the temperature.
    const Extended expected = c.Rate(p) * kDt;
    ExpectNear(change, expected, 1e-9L * std::fabs(expected) + 1e-12L, c.Name);
  }
  EXPECT_EQ(p.TempKondPrev, p.TempKond);
}

struct TZeroMassCase {
  const char* What;
  Extended TPlantVariables::*Mass;
  Extended TPlantVariables::*Stopped;  // the heat balance that divides by the mass
  Extended TPlantVariables::*Earlier;  // computed before it in the same step
};

// The plant shall report an empty steam generator, condenser or feedwater tank as a fault of
// the secondary step, keep what it computed before, and put no infinity or NaN anywhere.
TEST_F(SecondaryCircuitTest, EmptyVesselsAreReported) {
  const TZeroMassCase cases[] = {
      {"steam generators", &TPlantVariables::MassPG, &TPlantVariables::TempPG,
       &TPlantVariables::FlowTurbine},
      {"condenser", &TPlantVariables::MassKond, &TPlantVariables::TempKond,
       &TPlantVariables::TempPG},
      {"feedwater tank", &TPlantVariables::MassNN, &TPlantVariables::TempNN,
       &TPlantVariables::TempKond},
  };
  const std::vector<TPlantQuantity> watched = {
      &TPlantVariables::TempPG,
      &TPlantVariables::TempKond,
      &TPlantVariables::TempKondPrev,
      &TPlantVariables::TempNTO,
      &TPlantVariables::TempNN,
      &TPlantVariables::TempVTO,
      &TPlantVariables::TempCWIn,
      &TPlantVariables::TempCWOut,
      &TPlantVariables::TempCWMean,
      &TPlantVariables::PressureHPK,
      &TPlantVariables::PressureKond,
      &TPlantVariables::PressureNTO,
      &TPlantVariables::PressureVTO,
      &TPlantVariables::PressureNN,
      &TPlantVariables::PressureExtraction,
      &TPlantVariables::TempExtraction,
      &TPlantVariables::TempExhaust,
      &TPlantVariables::EnthalpyExtraction,
      &TPlantVariables::EnthalpyExhaust,
      &TPlantVariables::PowerTG,
      &TPlantVariables::PowerElNet,
      &TPlantVariables::SpeedTG,
      &TPlantVariables::MassPG,
      &TPlantVariables::MassNN,
      &TPlantVariables::MassKond,
      &TPlantVariables::LevelPG,
      &TPlantVariables::LevelNN,
      &TPlantVariables::LevelKond,
      &TPlantVariables::DensityNN,
      &TPlantVariables::DensityPGSec,
      &TPlantVariables::DensityKond,
      &TPlantVariables::FlowSteamPG,
      &TPlantVariables::FlowPGIn,
      &TPlantVariables::FlowToNN,
      &TPlantVariables::AreaPGEffective,
      &TPlantVariables::LatentPG,
      &TPlantVariables::CpKond,
      &TPlantVariables::CpCoolingWater,
  };
  for (const TZeroMassCase& c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    s.Faults.Reported.clear();
    // Nothing flows into or out of the three vessels, so an empty one stays exactly empty.
    p.StopValvesOpen = false;
    p.Regulators[vlFeedwater].SetPosition(0);       // feedwater
    p.Regulators[vlCondensateToNN].SetPosition(0);  // condensate
    p.Regulators[vlSteamNTO].SetPosition(0);        // extraction steam
    p.*c.Mass = 0;
    const Extended stopped = p.*c.Stopped;
    const Extended earlier = p.*c.Earlier;

    Step();

    EXPECT_EQ(s.Faults.Reported,
              (std::vector<Fault>{{"Floating point division by zero", "SO_Vypocet"}}));
    EXPECT_EQ(p.*c.Mass, 0);
    EXPECT_EQ(p.*c.Stopped, stopped);
    EXPECT_NE(p.*c.Earlier, earlier);
    for (std::size_t i = 0; i < watched.size(); ++i)
      EXPECT_TRUE(std::isfinite(watched[i].Of(p))) << "quantity " << i;
  }
}

}  // namespace
}  // namespace vormel

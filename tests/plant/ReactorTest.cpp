#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <vector>

#include "plant/InitialState.h"
#include "plant/Reactor.h"
#include "plant/Valves.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

using test::Fault;

// Kinetics constants written out here, so that the expected values do not lean on the
// plant's own constants.
constexpr Extended kBetaHand = 0.0065L;   // delayed-neutron fraction
constexpr Extended kLambdaGen = 3.3e-5L;  // s, prompt generation time
constexpr Extended kDecay = 0.078L;       // 1/s, precursor decay constant
constexpr Extended kFullPower = 3e9L;     // W
constexpr Extended kW[5] = {0.002706L, 0.002706L, 0.004026L, 0.004026L, 0.005346L};

void ExpectNear(Extended actual, Extended expected, Extended tolerance, const char* what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance)
      << what << ": " << std::setprecision(20) << actual << " expected " << expected;
}

// Precursor term in equilibrium with the power N: C = N beta / (lambda Lambda).
Extended EquilibriumPrecursors(Extended n) {
  return n * kBetaHand / (kDecay * kLambdaGen);
}

// Exact solution of the power stage dN/dt = a N + b with b = lambda C0 held fixed:
// N(t) = Ninf + (N0 - Ninf) exp(a t), Ninf = -b / a.
Extended ExactPower(Extended rho, Extended n0, Extended c0, Extended t) {
  const Extended a = (rho - kBetaHand) / kLambdaGen;
  const Extended nInf = -kDecay * c0 / a;
  return nInf + (n0 - nInf) * std::exp(a * t);
}

// Exact solution of the precursor stage dC/dt = beta/Lambda N - lambda C with N held fixed.
Extended ExactPrecursors(Extended n, Extended c0, Extended t) {
  const Extended cInf = kBetaHand / kLambdaGen * n / kDecay;
  return cInf + (c0 - cInf) * std::exp(-kDecay * t);
}

class ReactorTest : public ::testing::Test {
 protected:
  void SetRods(const std::int32_t (&positions)[5]) {
    for (std::uint8_t g = 0; g < 5; ++g)
      p.ReactorRegulator.SetGroupPosition(static_cast<std::uint8_t>(g + 1), positions[g]);
  }

  test::FakeServices s;
  TPlantState p{s.Services};
};

struct TRodCase {
  const char* What;
  std::int32_t Positions[5];
  Extended Expected;  // worked out by hand from the worth curve and the group weights
};

// The plant shall sum the five rod groups' worth, interpolating the integral worth curve in
// steps of 17 positions and taking position x 1.0 from 340 up.
TEST_F(ReactorTest, RodReactivityFollowsTheWorthCurve) {
  const TRodCase cases[] = {
      {"starting rods",
       {350, 350, 350, 350, 250},
       3.5L * (2 * 0.002706L + 2 * 0.004026L + 0.005346L * (0.873L + 12 * 0.047L / 17))},
      {"all inserted", {0, 0, 0, 0, 0}, 0},
      {"all withdrawn", {350, 350, 350, 350, 350}, 3.5L * (kW[0] + kW[1] + kW[2] + kW[3] + kW[4])},
      {"group 1 at 339", {339, 0, 0, 0, 0}, 350 * kW[0] * (0.998L + 16 * 0.002L / 17) / 100},
      {"group 1 at 340", {340, 0, 0, 0, 0}, 340 * kW[0] / 100},
      {"group 2 at 345", {0, 345, 0, 0, 0}, 345 * kW[1] / 100},
      {"group 3 at 170, a curve point", {0, 0, 170, 0, 0}, 350 * kW[2] * 0.5L / 100},
      {"group 4 at 100", {0, 0, 0, 100, 0}, 350 * kW[3] * (0.08L + 15 * 0.047L / 17) / 100},
      {"group 5 at 8", {0, 0, 0, 0, 8}, 350 * kW[4] * (8 * 0.002L / 17) / 100},
  };
  for (const TRodCase& c : cases) {
    SetRods(c.Positions);
    // A handful of operations on numbers of order 0.1: rounding stays near 1e-18.
    ExpectNear(RodReactivity(p), c.Expected, 1e-15L, c.What);
  }
}

struct TMakeupCase {
  Extended CleanWater;  // position of Regulators[vlCleanCondensate]
  Extended BoricAcid;   // position of Regulators[vlBoricAcid]
  Extended Expected;    // g/kg
};

// The plant shall mix the make-up water from the 15 g/kg concentrate and clean water in the
// ratio of the two valve positions, and give 0 g/kg with both valves closed.
TEST_F(ReactorTest, MakeupConcentrationFollowsTheValves) {
  const TMakeupCase cases[] = {
      {0, 0, 0}, {100, 0, 0}, {0, 100, 15}, {50, 50, 7.5L}, {100, 31, 15 * 31.0L / 131},
  };
  for (const TMakeupCase& c : cases) {
    p.Regulators[vlCleanCondensate].SetPosition(c.CleanWater);
    p.Regulators[vlBoricAcid].SetPosition(c.BoricAcid);
    p.CoolantMassPO = 200000;
    Reaktivita(p);
    ExpectNear(p.BoricAcidConcMakeup, c.Expected, 1e-15L, "BoricAcidConcMakeup");
  }
}

// The plant shall balance the boric acid with the make-up, the letdown and the permanent
// 0.8 kg/s outflow, and sum the rod, fuel, coolant, boron and pressure reactivities.
TEST_F(ReactorTest, ReaktivitaBalancesBoronAndSumsTheReactivity) {
  SetRods({0, 0, 0, 0, 0});
  p.TimeStep = 0.5L;
  p.Regulators[vlCleanCondensate].SetPosition(60);
  p.Regulators[vlBoricAcid].SetPosition(40);  // make-up at 15 x 40 / 100 = 6 g/kg
  p.MakeupFlow = 6;
  p.LetdownFlow = 4;
  p.BoricAcidConc = 3;
  p.BoricAcidMass = 600000;
  p.CoolantMassPO = 200000;
  p.FuelTemp = 1010;
  p.FuelTempRef = 1000;  // +10 K of fuel
  p.MeanTempPO = 298;
  p.MeanTempPORef = 300;  // -2 K of coolant
  p.PressurePO = 15800000;

  Reaktivita(p);

  // 600000 + 0.5 (6 x 6 - (4 + 0.8) x 3) = 600010.8 g in 200000 kg.
  ExpectNear(p.BoricAcidMass, 600010.8L, 1e-9L, "BoricAcidMass");
  ExpectNear(p.BoricAcidConc, 3.000054L, 1e-15L, "BoricAcidConc");
  // 10 (-3e-5) - 2 (-1e-4) + 3.000054 (-0.018) + 100000 x 3e-11
  ExpectNear(p.TotalReactivity, -3e-4L + 2e-4L - 0.054000972L + 3e-6L, 1e-15L, "TotalReactivity");
}

// The plant shall start with the boric acid placed so that the reactivity is zero.
TEST_F(ReactorTest, ReactivityIsZeroAfterInitialisation) {
  InitPlant(p);
  p.TimeStep = 0;  // the balance alone, without the boron the permanent outflow removes
  Reaktivita(p);
  // Terms of order 0.06 cancel; extended rounding leaves some 1e-18.
  ExpectNear(p.TotalReactivity, 0, 1e-15L, "TotalReactivity");
}

struct TStepCase {
  const char* What;
  Extended Rho;
  Extended RelativePower;
  Extended StartStep;  // s
  int Halvings;        // rejected tries before the accepted one
  bool Grows;          // the step doubles after it
};

// The plant shall halve the step until the relative change of power and precursors stays
// within the reject band of the power level (0.0025 above 10 %, 0.005 down to 1 %, 0.0125
// below), advance the clocks by the accepted step, and double the step when the power moved
// less than half the band.
TEST_F(ReactorTest, StepControlRejectsHalvesAndGrows) {
  // From the prompt solution N/N0 - 1 = rho / (beta - rho) (1 - exp(a dt)), a = (rho - beta) /
  // Lambda: for rho = +0.001 it is 0.1818 (1 - exp(-166.67 dt)): 0.00294 at 0.05/512 s and
  // 0.00147 at 0.05/1024 s; 0.00352 at 0.03/256 s and 0.00177 at 0.03/512 s; 0.00151 at 50 us;
  // 0.00061 at 20 us; 0.00390 at 130 us and 0.00196 at 65 us; 0.00887 at 300 us. For rho =
  // -0.001 it is -0.1333 (1 - exp(-227.3 dt)): -0.00293 at 0.05/512 s, -0.00147 at 0.05/1024 s.
  // The precursors change by less than 1e-5 in every case.
  const TStepCase cases[] = {
      {"+0.001 at full power from 0.05 s", 0.001L, 1, 0.05L, 10, false},
      {"+0.001 at full power from 0.03 s", 0.001L, 1, 0.03L, 9, false},
      {"-0.001 at full power from 0.05 s", -0.001L, 1, 0.05L, 10, false},
      {"+0.001 at full power from 50 us", 0.001L, 1, 5e-5L, 0, false},
      {"+0.001 at full power from 20 us", 0.001L, 1, 2e-5L, 0, true},
      {"0.0039 above 10 %", 0.001L, 0.1000001L, 1.3e-4L, 1, false},
      {"0.0039 at 10 %", 0.001L, 0.1L, 1.3e-4L, 0, false},
      {"0.0039 at 5 %", 0.001L, 0.05L, 1.3e-4L, 0, false},
      {"0.00196 at 5 %", 0.001L, 0.05L, 6.5e-5L, 0, true},
      {"0.0039 at 1 %", 0.001L, 0.01L, 1.3e-4L, 0, true},
      {"0.0039 at 0.1 %", 0.001L, 0.001L, 1.3e-4L, 0, true},
      {"0.0089 at 0.1 %", 0.001L, 0.001L, 3e-4L, 0, false},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.What);
    const Extended n0 = c.RelativePower * kFullPower;
    const Extended c0 = EquilibriumPrecursors(n0);
    p.ReactorPower = n0;
    p.PrecursorPower = c0;
    p.TotalReactivity = c.Rho;
    p.TimeStep = c.StartStep;
    p.SimTime = 7;
    p.SecondAccumulator = 0.3L;
    p.PublishAccumulator = 0.2L;

    AdvanceClocks(p, VykonTauRungeKutt(p));

    const Extended accepted = std::ldexp(c.StartStep, -c.Halvings);
    ExpectNear(p.SimTime, 7 + accepted, 1e-15L, "SimTime");
    ExpectNear(p.SecondAccumulator, 0.3L + accepted, 1e-15L, "SecondAccumulator");
    ExpectNear(p.PublishAccumulator, 0.2L + accepted, 1e-15L, "PublishAccumulator");
    ExpectNear(p.TimeStep, c.Grows ? 2 * accepted : accepted, 1e-18L, "TimeStep");
    // Fourth order in |a dt| <= 0.05: the scheme is off the exact solution by about
    // |a dt|^5 / 120 x 0.18 N0 < 1e-9 N0, far below the 1e-3 N0 a wrong step would make.
    ExpectNear(p.ReactorPower, ExactPower(c.Rho, n0, c0, accepted), 1e-9L * n0, "ReactorPower");
    ExpectNear(p.PrecursorPower, ExactPrecursors(p.ReactorPower, c0, accepted), 1e-12L * c0,
               "PrecursorPower");
  }
}

// The plant shall accept every step at equilibrium and let the step double up to 0.05 s.
TEST_F(ReactorTest, StepClimbsToItsCeilingAtEquilibrium) {
  const Extended n0 = kFullPower;
  p.ReactorPower = n0;
  p.PrecursorPower = EquilibriumPrecursors(n0);
  p.TotalReactivity = 0;
  p.TimeStep = 0.001L;
  const std::vector<Extended> expectedSteps = {0.002L, 0.004L, 0.008L, 0.016L,
                                               0.032L, 0.05L,  0.05L,  0.05L};
  Extended elapsed = 0;
  for (const Extended expected : expectedSteps) {
    elapsed += p.TimeStep;
    AdvanceClocks(p, VykonTauRungeKutt(p));
    ExpectNear(p.TimeStep, expected, 1e-18L, "TimeStep");
    ExpectNear(p.SimTime, elapsed, 1e-15L, "SimTime");
  }
  ExpectNear(elapsed, 0.163L, 1e-15L, "sum of the accepted steps");
  // Rounding of the equilibrium (about 1e-18) grows by at most |R(-9.85)| = 272 per 0.05 s
  // step: still below 1e-9 after these steps.
  ExpectNear(p.ReactorPower, n0, 1e-9L * n0, "ReactorPower");
}

// The plant shall take the first step of a run, 0.1 s, at equilibrium and cap the next at
// 0.05 s.
TEST_F(ReactorTest, FirstStepOfARunIsCappedAfterwards) {
  p.ReactorPower = kFullPower;
  p.PrecursorPower = EquilibriumPrecursors(kFullPower);
  p.TimeStep = 0.1L;
  s.Clock.NowValue += 10.0 / 86400;  // ten seconds after the run started
  p.WallClockStart = s.Clock.NowValue - 10.0 / 86400;
  AdvanceClocks(p, VykonTauRungeKutt(p));
  ExpectNear(p.SimTime, 0.1L, 1e-18L, "SimTime");
  ExpectNear(p.TimeStep, 0.05L, 1e-18L, "TimeStep");
  // Date-times near 46000 days carry about 1e-11 days of rounding.
  EXPECT_NEAR(p.WallClockElapsed, 10.0 / 86400, 1e-9);
}

// The plant shall report a division by zero in the kinetics under "VykonTauRungeKutt", keep
// the power and precursors it computed, leave the clocks, and go on with the loop steps.
TEST_F(ReactorTest, ZeroPowerIsReportedAndTheCycleGoesOn) {
  InitPlant(p);
  const Extended dt = 1e-4L;  // small, so the scheme is close to the exact solution
  p.TimeStep = dt;
  p.ReactorPower = 0;
  const Extended c0 = p.PrecursorPower;
  const Extended densityPO = p.DensityPO;
  const Extended coolantMass = p.CoolantMassPO;
  p.FlowPO = -1;  // PrutokPO recomputes it

  PO_Vypocet(p);

  EXPECT_EQ(s.Faults.Reported,
            (std::vector<Fault>{{"Floating point division by zero", "VykonTauRungeKutt"}}));
  // From N0 = 0: N = Ninf (1 - exp(a dt)), 2 % of Ninf; the scheme's error |a dt|^5 / 120
  // Ninf is 1e-9 of N.
  const Extended n = ExactPower(p.TotalReactivity, 0, c0, dt);
  ExpectNear(p.ReactorPower, n, 1e-8L * n, "ReactorPower");
  ExpectNear(p.PrecursorPower, ExactPrecursors(p.ReactorPower, c0, dt), 1e-12L * c0,
             "PrecursorPower");
  EXPECT_EQ(p.SimTime, 0);
  EXPECT_EQ(p.SecondAccumulator, 0);
  EXPECT_EQ(p.PublishAccumulator, 0);
  EXPECT_EQ(p.TimeStep, dt);
  // PrutokPO and Kompenzator ran: four pumps at full delivery, 0.8 kg/s always leaving.
  ExpectNear(p.FlowPO, densityPO * 23.5L, 1e-9L, "FlowPO");
  ExpectNear(p.CoolantMassPO, coolantMass - 0.8L * dt, 1e-9L, "CoolantMassPO");
}

}  // namespace
}  // namespace vormel

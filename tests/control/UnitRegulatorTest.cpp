#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/UnitRegulator.h"
#include "control/UnitState.h"
#include "plant/Valves.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// A plant in its starting state with the announcements of the start forgotten.
class UnitRegulatorTest : public ::testing::Test {
 protected:
  UnitRegulatorTest() {
    InitUnit(Plant);
    Fake.Announcer.Made.clear();
  }
  void SetModes(std::uint8_t reactor, std::uint8_t turbine) {
    Plant.UnitRegulator.ReactorMode = reactor;
    Plant.UnitRegulator.TurbineMode = turbine;
  }

  test::FakeServices Fake;
  TUnitState Plant{Fake.Services};
};

test::Announcement Refusal(const std::string& text) {
  return {"AnnounceText", text, 999999, 907};
}

// A mode request shall be accepted unless it makes reactor Pressure or Temperature with
// turbine Pressure, and a refused request shall leave both modes as they were.
TEST_F(UnitRegulatorTest, ForbiddenPairsAreRefused) {
  for (std::uint8_t reactor = rmManual; reactor <= rmTemperature; ++reactor) {
    for (std::uint8_t turbine = tmManual; turbine <= tmPressure; ++turbine) {
      const bool allowed = !(turbine == tmPressure && reactor >= rmPressure);
      const std::string pair = std::to_string(reactor) + " / " + std::to_string(turbine);
      for (std::uint8_t other = rmManual; other <= rmTemperature; ++other) {
        SetModes(other, turbine);
        Fake.Announcer.Made.clear();
        EXPECT_EQ(SetReactorMode(Plant, reactor), allowed) << "reactor request " << pair;
        EXPECT_EQ(Plant.UnitRegulator.ReactorMode, allowed ? reactor : other)
            << "reactor request " << pair << " from " << int{other};
        EXPECT_EQ(Plant.UnitRegulator.TurbineMode, turbine) << "reactor request " << pair;
        EXPECT_EQ(Fake.Announcer.Made.size(), allowed ? 0u : 1u) << "reactor request " << pair;
      }
      for (std::uint8_t other = tmManual; other <= tmPressure; ++other) {
        SetModes(reactor, other);
        Fake.Announcer.Made.clear();
        EXPECT_EQ(SetTurbineMode(Plant, turbine), allowed) << "turbine request " << pair;
        EXPECT_EQ(Plant.UnitRegulator.TurbineMode, allowed ? turbine : other)
            << "turbine request " << pair << " from " << int{other};
        EXPECT_EQ(Plant.UnitRegulator.ReactorMode, reactor) << "turbine request " << pair;
        EXPECT_EQ(Fake.Announcer.Made.size(), allowed ? 0u : 1u) << "turbine request " << pair;
      }
    }
  }
}

// A refusal shall be announced as text 907 with sound 907, naming the reactor mode and the
// turbine mode, the requested one in its own place, in the current language.
TEST_F(UnitRegulatorTest, RefusalMessages) {
  const std::string kCzech = "Tato kombinace režimů regulátorů není povolena";
  struct Case {
    const char* What;
    std::uint8_t Reactor, Turbine;  // modes before the request
    bool ReactorRequest;
    std::uint8_t Requested;
    std::uint8_t Language;
    std::string Text;
  };
  const Case cases[] = {
      {"reactor Pressure with turbine Pressure", rmPower, tmPressure, true, rmPressure, 0,
       kCzech + " (tlak v HPK / tlak v HPK)"},
      {"reactor Temperature with turbine Pressure", rmManual, tmPressure, true, rmTemperature, 0,
       kCzech + " (střední teplota v PO / tlak v HPK)"},
      {"turbine Pressure with reactor Pressure", rmPressure, tmPower, false, tmPressure, 0,
       kCzech + " (tlak v HPK / tlak v HPK)"},
      {"turbine Pressure with reactor Temperature", rmTemperature, tmManual, false, tmPressure, 0,
       kCzech + " (střední teplota v PO / tlak v HPK)"},
      {"in English", rmTemperature, tmPower, false, tmPressure, 1,
       "Not allowed combination of controller modes (medium temperature in the primary circuit "
       "/ pressure in MSC)"},
      {"in German", rmPower, tmPressure, true, rmPressure, 2,
       "Kombination von Regime der Regeln ist untersagt. (Druck im HDK / Druck im HDK)"},
  };
  for (const Case& c : cases) {
    SetModes(c.Reactor, c.Turbine);
    Fake.Announcer.Language = c.Language;
    Fake.Announcer.Made.clear();
    const bool accepted =
        c.ReactorRequest ? SetReactorMode(Plant, c.Requested) : SetTurbineMode(Plant, c.Requested);
    EXPECT_FALSE(accepted) << c.What;
    EXPECT_EQ(Fake.Announcer.Made, std::vector<test::Announcement>{Refusal(c.Text)}) << c.What;
  }
}

// Whenever the reactor mode is Power after a request, accepted or refused, the target and the
// demand shall be captured at 0.998 x the present power; a reactor Manual request ignored
// while the limitation system acts shall capture nothing and announce nothing.
TEST_F(UnitRegulatorTest, PowerTargetCapture) {
  struct Case {
    const char* What;
    std::uint8_t Reactor, Turbine;
    bool LimitationActive;
    std::uint8_t Requested;
    bool Accepted;
    bool Captured;
  };
  const Case cases[] = {
      {"Power from Manual", rmManual, tmPressure, false, rmPower, true, true},
      {"Power again", rmPower, tmPressure, false, rmPower, true, true},
      {"Power from Pressure", rmPressure, tmManual, false, rmPower, true, true},
      {"refused Pressure while in Power", rmPower, tmPressure, false, rmPressure, false, true},
      {"refused Temperature while in Manual", rmManual, tmPressure, false, rmTemperature, false,
       false},
      {"Manual", rmPower, tmPressure, false, rmManual, true, false},
      {"Temperature", rmPower, tmPower, false, rmTemperature, true, false},
      {"Manual ignored under limitation", rmPower, tmPressure, true, rmManual, false, false},
      {"Power under limitation", rmManual, tmPressure, true, rmPower, true, true},
  };
  for (const Case& c : cases) {
    SetModes(c.Reactor, c.Turbine);
    Plant.LimitSystem.GroupB = c.LimitationActive;
    Plant.ReactorPower = 2e9L;
    Plant.UnitPowerTarget = 1e9L;
    Plant.ReactorPowerDemand = 1.1e9L;
    Fake.Announcer.Made.clear();
    EXPECT_EQ(SetReactorMode(Plant, c.Requested), c.Accepted) << c.What;
    EXPECT_EQ(Plant.UnitPowerTarget, c.Captured ? 2e9L * 0.998L : 1e9L) << c.What;
    EXPECT_EQ(Plant.ReactorPowerDemand, c.Captured ? 2e9L * 0.998L : 1.1e9L) << c.What;
    if (c.LimitationActive && c.Requested == rmManual) {
      EXPECT_EQ(Plant.UnitRegulator.ReactorMode, c.Reactor) << c.What;
      EXPECT_TRUE(Fake.Announcer.Made.empty()) << c.What;
    }
  }
}

// Every limitation group shall make a reactor Manual request be ignored.
TEST_F(UnitRegulatorTest, ManualIgnoredUnderEveryLimitationGroup) {
  bool TLimitSystem::*const groups[] = {&TLimitSystem::GroupA, &TLimitSystem::GroupB,
                                        &TLimitSystem::GroupC, &TLimitSystem::GroupD};
  for (bool TLimitSystem::*group : groups) {
    SetModes(rmPower, tmManual);
    Plant.LimitSystem.*group = true;
    EXPECT_FALSE(SetReactorMode(Plant, rmManual));
    EXPECT_EQ(Plant.UnitRegulator.ReactorMode, rmPower);
    Plant.LimitSystem.*group = false;
  }
  EXPECT_TRUE(SetReactorMode(Plant, rmManual));
  EXPECT_EQ(Plant.UnitRegulator.ReactorMode, rmManual);
}

// Turbine mode Power shall re-initialise regulator 11 as an automatic reverse-acting power
// controller around the present generator power, keeping the valve where it is; this shall
// happen also when a request is refused while the turbine stays in Power.
TEST_F(UnitRegulatorTest, TurbinePowerReinitialisesThePowerController) {
  for (const bool refused : {false, true}) {
    SetModes(refused ? rmPressure : rmPower, refused ? tmPower : tmManual);
    TRegulator& valve = Plant.Regulators[vlTurbinePower];
    valve.Init(true, false, 3, 2, 10, 90, 37.5L, 0, 1, 0.5L);
    TRegulatorRecord lockedAndHeld = valve.Record();
    lockedAndHeld.Lock = true;
    lockedAndHeld.Hold = true;
    valve.Restore(lockedAndHeld);
    Plant.PowerTG = 0.8e9L;
    EXPECT_EQ(SetTurbineMode(Plant, refused ? tmPressure : tmPower), !refused);
    EXPECT_EQ(Plant.UnitRegulator.TurbineMode, tmPower);
    EXPECT_EQ(Plant.TurbinePowerSetpoint, 0.8e9L);
    const TRegulatorRecord& record = valve.Record();
    EXPECT_FALSE(record.Direct);
    EXPECT_TRUE(record.Auto);
    EXPECT_FALSE(record.Lock);
    EXPECT_FALSE(record.Hold);
    EXPECT_EQ(record.DeadBand, 0.05L);
    EXPECT_EQ(record.Step, 0.05L);
    EXPECT_EQ(record.PosMin, 0);
    EXPECT_EQ(record.PosMax, 100);
    EXPECT_EQ(record.Position, 37.5L);
    EXPECT_EQ(record.InputLow, 0.8e9L * 0.99L);
    EXPECT_EQ(record.InputHigh, 0.8e9L * 1.01L);
    EXPECT_EQ(record.InputValue, 0.8e9L);
  }
}

// Turbine Manual shall put both turbine valve controllers in manual, and turbine Pressure
// shall put the pressure controller in automatic.
TEST_F(UnitRegulatorTest, TurbineModeSetsTheValveControllers) {
  TRegulatorSO_P& pressure = Plant.TurbineValvePressureRegulator;
  TRegulator& power = Plant.Regulators[vlTurbinePower];
  SetModes(rmPower, tmPressure);
  pressure.SetAuto();
  power.SetAuto();
  EXPECT_TRUE(SetTurbineMode(Plant, tmManual));
  EXPECT_FALSE(pressure.IsAuto());
  EXPECT_FALSE(power.IsAuto());

  EXPECT_TRUE(SetTurbineMode(Plant, tmPressure));
  EXPECT_TRUE(pressure.IsAuto());
  EXPECT_FALSE(power.IsAuto());
}

// The start of a run shall leave the reactor in Power and the turbine in Pressure with the
// target at 0.998 x the starting power.
TEST_F(UnitRegulatorTest, RunStartsInPowerAndPressure) {
  EXPECT_EQ(Plant.UnitRegulator.ReactorMode, rmPower);
  EXPECT_EQ(Plant.UnitRegulator.TurbineMode, tmPressure);
  EXPECT_EQ(Plant.UnitPowerTarget, Plant.ReactorPower * 0.998L);
  EXPECT_TRUE(Plant.TurbineValvePressureRegulator.IsAuto());
}

// The demand shall move 250 kW a second toward the target while the power is more than 1 %
// off it, stop at the target, and be handed with the set-point to the reactor regulator.
TEST_F(UnitRegulatorTest, PowerDemandRamp) {
  struct Case {
    const char* What;
    Extended Power;
    Extended Demand;
    std::vector<Extended> Expected;  // demand after each second
  };
  const Case cases[] = {
      {"down", 2.03e9L, 2.001e9L, {2.00075e9L, 2.0005e9L, 2.00025e9L, 2e9L, 2e9L}},
      {"up", 1.97e9L, 1.9994e9L, {1.99965e9L, 1.9999e9L, 2e9L, 2e9L}},
      {"up from far below", 1.5e9L, 1.5e9L, {1.50025e9L, 1.5005e9L}},
  };
  for (const Case& c : cases) {
    Plant.StopValvesOpen = true;
    Plant.UnitPowerTarget = 2e9L;
    Plant.ReactorPower = c.Power;
    Plant.ReactorPowerDemand = c.Demand;
    for (std::size_t second = 0; second < c.Expected.size(); ++second) {
      PowerDemandStep(Plant);
      EXPECT_EQ(Plant.ReactorPowerDemand, c.Expected[second]) << c.What << " " << second;
      EXPECT_EQ(Plant.ReactorPowerSetpoint, c.Expected[second]) << c.What << " " << second;
      EXPECT_EQ(Plant.ReactorRegulator.PowerSetPoint, c.Expected[second])
          << c.What << " " << second;
    }
    EXPECT_EQ(Plant.UnitPowerTarget, 2e9L) << c.What;
  }
}

// Within +-1 % of the target the demand and the set-point shall stay, and the set-point shall
// still be handed to the reactor regulator.
TEST_F(UnitRegulatorTest, NoRampWithinOnePercent) {
  const Extended target = 2e9L;
  for (const Extended power : {target * 1.01L, 2.01e9L, target, 1.99e9L, target * 0.99L}) {
    Plant.StopValvesOpen = true;
    Plant.UnitPowerTarget = target;
    Plant.ReactorPower = power;
    Plant.ReactorPowerDemand = 1.5e9L;
    Plant.ReactorPowerSetpoint = 1.6e9L;
    Plant.ReactorRegulator.SetPowerSetPoint(0);
    PowerDemandStep(Plant);
    EXPECT_EQ(Plant.ReactorPowerDemand, 1.5e9L) << static_cast<double>(power);
    EXPECT_EQ(Plant.ReactorPowerSetpoint, 1.6e9L) << static_cast<double>(power);
    EXPECT_EQ(Plant.ReactorRegulator.PowerSetPoint, 1.6e9L) << static_cast<double>(power);
  }
}

// With the stop valves closed the target shall be cut to 1.17 GW, and the ramp shall then
// run toward the cut target.
TEST_F(UnitRegulatorTest, TargetCutWithStopValvesClosed) {
  struct Case {
    bool ValvesOpen;
    Extended Target;
    Extended ExpectedTarget;
  };
  const Case cases[] = {
      {false, 2e9L, 1.17e9L},
      {false, 1e9L, 1e9L},
      {true, 2e9L, 2e9L},
  };
  for (const Case& c : cases) {
    Plant.StopValvesOpen = c.ValvesOpen;
    Plant.UnitPowerTarget = c.Target;
    Plant.ReactorPower = 1.8e9L;
    Plant.ReactorPowerDemand = 1.8e9L;
    PowerDemandStep(Plant);
    EXPECT_EQ(Plant.UnitPowerTarget, c.ExpectedTarget) << c.ValvesOpen;
    const Extended demand = c.ExpectedTarget < 1.8e9L ? 1.79975e9L : 1.80025e9L;
    EXPECT_EQ(Plant.ReactorPowerDemand, demand) << c.ValvesOpen;
  }
}

}  // namespace
}  // namespace vormel

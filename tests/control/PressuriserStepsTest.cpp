#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "control/RegulatorSteps.h"
#include "control/UnitState.h"
#include "plant/Valves.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// A plant in its starting state; the cases set the pressuriser level, pressure and steps.
class PressuriserStepsTest : public ::testing::Test {
 protected:
  PressuriserStepsTest() { InitUnit(Plant); }

  test::FakeServices Fake;
  TUnitState Plant{Fake.Services};
  TStepControl& Sprays = Plant.StepControls[scSprays];
  TStepControl& Heaters = Plant.StepControls[scHeaters];
};

struct TStepCase {
  std::uint16_t Step;               // before the first second
  Extended Level;                   // m
  Extended Pressure;                // Pa
  std::vector<std::uint16_t> Then;  // step after each second
};

// The heaters shall step up below their switch-on pressure and down above their switch-off
// pressure, one step a second with hysteresis between, and step down whatever the pressure
// while the pressuriser level is below 4.77 m.
TEST_F(PressuriserStepsTest, HeaterHysteresis) {
  const TStepCase cases[] = {
      {1, 5, 15.50e6L, {2, 2, 2}},
      {1, 5, 15.54e6L, {1}},
      {1, 5, 15.19e6L, {2, 3, 4, 5, 5}},
      {1, 5, 15.20e6L, {2, 3, 4, 4}},
      {2, 5, 15.80e6L, {2}},
      {2, 5, 15.81e6L, {1, 1}},
      {5, 5, 15.51e6L, {4, 3, 3}},
      {4, 5, 15.50e6L, {4}},
      {3, 5, 15.61e6L, {2, 2}},
      {3, 4.70L, 15.0e6L, {2, 1, 1}},
      {3, 4.70L, 16.5e6L, {2, 1, 1}},
      {1, 4.77L, 15.0e6L, {1}},  // neither above nor below the low level
      {3, 4.77L, 15.0e6L, {3}},
      {3, 4.78L, 15.0e6L, {4, 5, 5}},
  };
  for (const TStepCase& c : cases) {
    Heaters.Init(c.Step, 5, 1);
    Plant.LevelKO = c.Level;
    Plant.PressurePO = c.Pressure;
    for (std::uint16_t expected : c.Then) {
      HeaterStep(Plant);
      EXPECT_EQ(Heaters.GetStep(), expected)
          << "from " << c.Step << " at " << static_cast<double>(c.Level) << " m, "
          << static_cast<double>(c.Pressure) << " Pa";
    }
    EXPECT_EQ(Sprays.GetStep(), 1);
  }
}

// The sprays shall step up above their switch-on pressure and down below their switch-off
// pressure, one step a second with hysteresis between.
TEST_F(PressuriserStepsTest, SprayHysteresis) {
  const TStepCase cases[] = {
      {3, 5, 16.25e6L, {3}},       {3, 5, 16.20e6L, {3}},    {3, 5, 16.15e6L, {2, 2}},
      {3, 5, 15.90e6L, {2, 1, 1}}, {1, 5, 16.10e6L, {1}},    {1, 5, 16.11e6L, {2, 2}},
      {1, 5, 16.40e6L, {2, 3, 3}}, {2, 5, 16.30e6L, {2}},    {2, 5, 16.00e6L, {2}},
      {2, 5, 15.99e6L, {1, 1}},    {2, 4.0L, 16.05e6L, {2}},  // the level does not matter to the
                                                              // sprays
  };
  for (const TStepCase& c : cases) {
    Sprays.Init(c.Step, 3, 1);
    Plant.LevelKO = c.Level;
    Plant.PressurePO = c.Pressure;
    for (std::uint16_t expected : c.Then) {
      SprayStep(Plant);
      EXPECT_EQ(Sprays.GetStep(), expected)
          << "from " << c.Step << " at " << static_cast<double>(c.Pressure) << " Pa";
    }
    EXPECT_EQ(Heaters.GetStep(), 1);
  }
}

// Manual or held step controls shall not be stepped by the automatic rules.
TEST_F(PressuriserStepsTest, NothingWhenManualOrHeld) {
  struct Case {
    Extended Level;     // m
    Extended Pressure;  // Pa
  };
  const Case cases[] = {
      {4.0L, 16.5e6L},  // heaters down, sprays up
      {5, 15.0e6L},     // heaters up, sprays down
  };
  for (const bool manual : {true, false}) {
    for (const Case& c : cases) {
      Heaters.Init(3, 5, 1);
      Sprays.Init(2, 3, 1);
      if (manual) {
        Heaters.SetManual();
        Sprays.SetManual();
      } else {
        Heaters.Hold = true;
        Sprays.Hold = true;
      }
      Plant.LevelKO = c.Level;
      Plant.PressurePO = c.Pressure;
      HeaterStep(Plant);
      SprayStep(Plant);
      const char* what = manual ? "manual" : "held";
      EXPECT_EQ(Heaters.GetStep(), 3) << what << " at " << static_cast<double>(c.Pressure);
      EXPECT_EQ(Sprays.GetStep(), 2) << what << " at " << static_cast<double>(c.Pressure);
    }
  }
}

}  // namespace
}  // namespace vormel

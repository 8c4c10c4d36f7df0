#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/Koordinator.h"
#include "control/RegulatorSteps.h"
#include "control/UnitRegulator.h"
#include "control/UnitState.h"
#include "plant/InitialState.h"
#include "plant/Valves.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

// A plant in its initial state 100 s into a run, delivering power to the grid.
struct Plant : test::InitialUnit {
  Plant() : InitialUnit(100) { P.PowerElNet = 9e8L; }

  // Message numbers announced, in order, whichever way.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const test::Announcement& a : Fake.Announcer.Made)
      numbers.push_back(a.Kind == "Announce" ? a.MsgId : a.SoundId);
    return numbers;
  }
  int Count(int number) const {
    int n = 0;
    for (int m : Numbers())
      n += m == number;
    return n;
  }
};

// Message n's text with its placeholder replaced by the argument as it shall be printed.
std::string Filled(const TAnnouncements& a, int n, const std::string& placeholder,
                   const std::string& argument) {
  std::string text = a.MessageText(n);
  const std::size_t at = text.find(placeholder);
  EXPECT_NE(at, std::string::npos) << "message " << n;
  if (at != std::string::npos) text.replace(at, placeholder.size(), argument);
  return text;
}

// The initial state of a run shall give the automatics nothing to do.
TEST(PlantAutomatics, InitialStateIsQuiet) {
  Plant plant;
  for (int s = 0; s < 3; ++s) {
    ModeGuard(plant.P);
    PlantAutomatics(plant.P);
  }
  EXPECT_TRUE(plant.Fake.Announcer.Made.empty());
  EXPECT_EQ(plant.P.CondensatePumpGroup.GetRunning(), 3);
  EXPECT_EQ(plant.P.FeedPumpGroup.GetRunning(), 2);
  EXPECT_EQ(plant.P.CoolingPumpGroup.GetRunning(), 2);
}

// A manual controller whose quantity leaves its band shall be switched to automatic with its
// message, once; the "%s" texts carry the fixed limit, the "%4.2f" texts the value with two
// decimals.
TEST(PlantAutomatics, SwitchesToAutomaticOnceWithItsMessage) {
  struct Case {
    int Message;
    std::function<void(TUnitState&)> Set;
    std::function<bool(TUnitState&)> IsAuto;
    const char* Placeholder;
    const char* Argument;
  };
  auto heaters = [](TUnitState& p) { return p.StepControls[scHeaters].IsAuto(); };
  auto sprays = [](TUnitState& p) { return p.StepControls[scSprays].IsAuto(); };
  auto regulator = [](int n) { return [n](TUnitState& p) { return p.Regulators[n].IsAuto(); }; };
  const std::vector<Case> cases = {
      {500,
       [](TUnitState& p) {
         p.StepControls[scHeaters].SetManual();
         p.PressurePO = 16.8e6L;
       },
       heaters, "%s", "16.7 MPa"},
      {501,
       [](TUnitState& p) {
         p.StepControls[scHeaters].SetManual();
         p.PressurePO = 14.6e6L;
       },
       heaters, "%s", "14.7 MPa"},
      {502,
       [](TUnitState& p) {
         p.StepControls[scSprays].SetManual();
         p.PressurePO = 16.8e6L;
       },
       sprays, "%s", "16.7 MPa"},
      {503,
       [](TUnitState& p) {
         p.StepControls[scSprays].SetManual();
         p.PressurePO = 14.6e6L;
       },
       sprays, "%s", "14.7 MPa"},
      {505,
       [](TUnitState& p) {
         p.Regulators[vlDischargePO].SetManual();
         p.LevelKO = 10.8L;
       },
       regulator(1), "%s", "10.77 m"},
      {506,
       [](TUnitState& p) {
         p.Regulators[vlMakeupPO].SetManual();
         p.LevelKO = 10.8L;
       },
       regulator(0), "%s", "10.77 m"},
      {507,
       [](TUnitState& p) {
         p.Regulators[vlMakeupPO].SetManual();
         p.LevelKO = 6.7L;
       },
       regulator(0), "%s", "6.77 m"},
      {508,
       [](TUnitState& p) {
         p.Regulators[vlDischargePO].SetManual();
         p.LevelKO = 6.7L;
       },
       regulator(1), "%s", "6.77 m"},
      {509,
       [](TUnitState& p) {
         p.Regulators[vlFeedwater].SetManual();
         p.LevelPG = 2.80L;
       },
       regulator(2), "%4.2f", "2.80"},
      {510,
       [](TUnitState& p) {
         p.Regulators[vlCondensateToNN].SetManual();
         p.LevelNN = 2.4L;
       },
       regulator(3), "%4.2f", "2.40"},
      {511,
       [](TUnitState& p) {
         p.Regulators[vlMakeupKond].SetManual();
         p.LevelKond = 0.956L;
       },
       regulator(4), "%4.2f", "0.96"},
      {512,
       [](TUnitState& p) {
         p.Regulators[vlDischargeKond].SetManual();
         p.LevelKond = 0.65L;
       },
       regulator(5), "%4.2f", "0.65"},
      {513,
       [](TUnitState& p) {
         p.SteamDumpCondRegulator.SetManual();
         p.PressureHPK = 6.1e6L;
       },
       [](TUnitState& p) { return p.SteamDumpCondRegulator.IsAuto(); }, "%4.2f", "6.10"},
      {514,
       [](TUnitState& p) {
         p.Regulators[vlSteamDumpAtm].SetManual();
         p.PressureHPK = 7.25e6L;
       },
       regulator(15), "%4.2f", "7.25"},
  };
  for (const Case& c : cases) {
    Plant plant;
    c.Set(plant.P);
    ASSERT_FALSE(c.IsAuto(plant.P)) << c.Message;
    PlantAutomatics(plant.P);
    EXPECT_TRUE(c.IsAuto(plant.P)) << c.Message;
    const test::Announcement expected{
        "AnnounceText", Filled(plant.Fake.Announcer, c.Message, c.Placeholder, c.Argument), 999999,
        c.Message};
    EXPECT_EQ(plant.Fake.Announcer.Made, std::vector<test::Announcement>{expected}) << c.Message;
    PlantAutomatics(plant.P);
    EXPECT_EQ(plant.Fake.Announcer.Made.size(), 1u) << c.Message << " announced once";
  }
}

// Message 509 shall print the steam generator level in its Czech text as "2.80".
TEST(PlantAutomatics, SteamGeneratorLevelMessageText) {
  Plant plant;
  plant.P.Regulators[vlFeedwater].SetManual();
  plant.P.LevelPG = 2.8L;
  PlantAutomatics(plant.P);
  ASSERT_EQ(plant.Fake.Announcer.Made.size(), 1u);
  EXPECT_EQ(plant.Fake.Announcer.Made[0].Text,
            "Hladina v parogenerátoru (2.80 m) je mimo povolenou mez , přepnutí systému "
            "doplňování sekundárního okruhu do automatického režimu.");
  // Automatic now, the valve takes the coarse step outside the level band.
  EXPECT_EQ(plant.P.Regulators[vlFeedwater].Record().Step, 2.0L);
  EXPECT_EQ(plant.P.Regulators[vlFeedwater].Record().DeadBand, 2.0L);
}

// Messages 504, 521 and 522 shall repeat every second while their condition holds, with the
// heaters to automatic, all feedwater or all condensate pumps stopped.
TEST(PlantAutomatics, LowLevelMessagesRepeatEverySecond) {
  struct Case {
    int Message;
    std::function<void(TUnitState&)> Set;
    std::function<bool(TUnitState&)> Done;
    const char* Placeholder;
    const char* Argument;
  };
  const std::vector<Case> cases = {
      {504,
       [](TUnitState& p) {
         p.StepControls[scHeaters].SetManual();
         p.StepControls[scHeaters].Step = 3;
         p.LevelKO = 4.7L;
       },
       [](TUnitState& p) { return p.StepControls[scHeaters].IsAuto(); }, "%s", "4.77 m"},
      {521, [](TUnitState& p) { p.LevelNN = 0.05L; },
       [](TUnitState& p) { return p.FeedPumpGroup.GetRunning() == 0; }, "%4.2f", "0.05"},
      {522, [](TUnitState& p) { p.LevelKond = 0.05L; },
       [](TUnitState& p) { return p.CondensatePumpGroup.GetRunning() == 0; }, "%4.2f", "0.05"},
  };
  for (const Case& c : cases) {
    Plant plant;
    c.Set(plant.P);
    const test::Announcement expected{
        "AnnounceText", Filled(plant.Fake.Announcer, c.Message, c.Placeholder, c.Argument), 999999,
        c.Message};
    for (int s = 1; s <= 3; ++s) {
      PlantAutomatics(plant.P);
      EXPECT_TRUE(c.Done(plant.P)) << c.Message << ", second " << s;
      std::vector<test::Announcement> made;
      for (const test::Announcement& a : plant.Fake.Announcer.Made) {
        if (a.SoundId == c.Message) made.push_back(a);
      }
      EXPECT_EQ(made, std::vector<test::Announcement>(s, expected)) << c.Message;
      plant.P.SimTime += 1;
    }
  }
}

// Condensate, feedwater and cooling water pumps shall be started and stopped one at a time
// by reactor power according to the running count, with their messages.
TEST(PlantAutomatics, PumpsByReactorPower) {
  enum Group { kCondensate, kFeed, kCooling };
  struct Case {
    Group Which;
    std::uint8_t Running;
    Extended Power;
    std::uint8_t RunningAfter;
  };
  const std::vector<Case> cases = {
      {kCondensate, 0, 9e7L, 0},   {kCondensate, 0, 9e7L + 1, 1}, {kCondensate, 1, 9e8L, 1},
      {kCondensate, 1, 9.1e8L, 2}, {kCondensate, 2, 1.8e9L, 2},   {kCondensate, 2, 1.81e9L, 3},
      {kCondensate, 2, 4.5e8L, 2}, {kCondensate, 2, 4.4e8L, 1},   {kCondensate, 3, 1.2e9L, 3},
      {kCondensate, 3, 1.1e9L, 2}, {kCondensate, 2, 1.1e9L, 2},   {kCondensate, 3, 4.5e9L, 3},
      {kCondensate, 4, 2.7e9L, 4}, {kCondensate, 4, 2.6e9L, 3},   {kFeed, 0, 9e7L, 0},
      {kFeed, 0, 9.1e7L, 1},       {kFeed, 1, 1.2e9L, 1},         {kFeed, 1, 1.21e9L, 2},
      {kFeed, 2, 4.5e9L, 2},       {kFeed, 2, 7.5e8L, 2},         {kFeed, 2, 7.4e8L, 1},
      {kFeed, 3, 2.7e9L, 3},       {kFeed, 3, 2.6e9L, 2},         {kCooling, 0, 9.1e7L, 1},
      {kCooling, 1, 1.2e9L, 1},    {kCooling, 1, 1.21e9L, 2},     {kCooling, 2, 4.5e9L, 2},
      {kCooling, 2, 7.4e8L, 1},    {kCooling, 1, 1e8L, 1},
  };
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    TCerpadla* const groups[] = {&p.CondensatePumpGroup, &p.FeedPumpGroup, &p.CoolingPumpGroup};
    const int started[] = {515, 517, 519};
    TCerpadla& group = *groups[c.Which];
    group.Init(c.Running, group.Nominal, group.Count, group.RunTime);
    p.ReactorPower = c.Power;
    PlantAutomatics(p);
    const std::string label = "group " + std::to_string(c.Which) + ", running " +
                              std::to_string(c.Running) + ", " + std::to_string(double(c.Power));
    EXPECT_EQ(group.GetRunning(), c.RunningAfter) << label;
    const int on = started[c.Which];
    EXPECT_EQ(plant.Count(on), c.RunningAfter > c.Running ? 1 : 0) << label;
    EXPECT_EQ(plant.Count(on + 1), c.RunningAfter < c.Running ? 1 : 0) << label;
    for (const test::Announcement& a : plant.Fake.Announcer.Made) {
      if (a.MsgId == on || a.MsgId == on + 1) {
        EXPECT_EQ(a.Kind, "Announce") << label;
        EXPECT_EQ(a.SoundId, a.MsgId) << label;
      }
    }
  }
}

// From zero reactor power, the first condensate, feedwater and cooling water pumps shall
// start in the first second the power exceeds 90 MW, each with its message.
TEST(PlantAutomatics, FirstPumpsStartAbove90MW) {
  Plant plant;
  TUnitState& p = plant.P;
  for (TCerpadla* group : {&p.CondensatePumpGroup, &p.FeedPumpGroup, &p.CoolingPumpGroup})
    group->Init(0, group->Nominal, group->Count, group->RunTime);
  for (Extended power : {0.0L, 3e7L, 6e7L, 9e7L}) {
    p.ReactorPower = power;
    PlantAutomatics(p);
    EXPECT_TRUE(plant.Fake.Announcer.Made.empty()) << double(power);
    p.SimTime += 1;
  }
  p.ReactorPower = 9.2e7L;
  PlantAutomatics(p);
  EXPECT_EQ(plant.Numbers(), (std::vector<int>{515, 517, 519}));
  EXPECT_EQ(p.CondensatePumpGroup.GetRunning(), 1);
  EXPECT_EQ(p.FeedPumpGroup.GetRunning(), 1);
  EXPECT_EQ(p.CoolingPumpGroup.GetRunning(), 1);

  p.SimTime += 1;
  p.ReactorPower = 1.2e8L;
  PlantAutomatics(p);
  EXPECT_EQ(plant.Numbers().size(), 3u) << "the second pumps wait for more power";
}

// The feedwater valve's step and dead band shall be 2.0 outside the level band 2.35..2.75 m,
// else 1.0 above 1.5 GW, else 0.5; the turbine valve's 0.5 within 6.1..6.5 MPa, else 1.0.
TEST(PlantAutomatics, StepSizesByLevelPowerAndPressure) {
  struct Case {
    Extended LevelPG, Power, PressureHPK;
    Extended FeedStep, ValveStep;
  };
  const std::vector<Case> cases = {
      {2.34L, 3e9L, 6.3e6L, 2.0L, 0.5L},   {2.35L, 3e9L, 6.3e6L, 1.0L, 0.5L},
      {2.75L, 3e9L, 6.3e6L, 1.0L, 0.5L},   {2.76L, 3e9L, 6.3e6L, 2.0L, 0.5L},
      {2.34L, 1e9L, 6.3e6L, 2.0L, 0.5L},   {2.5L, 1.5e9L, 6.1e6L, 0.5L, 0.5L},
      {2.5L, 1.51e9L, 6.5e6L, 1.0L, 0.5L}, {2.5L, 1e9L, 6.09e6L, 0.5L, 1.0L},
      {2.5L, 3e9L, 6.51e6L, 1.0L, 1.0L},
  };
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    p.LevelPG = c.LevelPG;
    p.ReactorPower = c.Power;
    p.PressureHPK = c.PressureHPK;
    PlantAutomatics(p);
    const std::string label = std::to_string(double(c.LevelPG)) + " m, " +
                              std::to_string(double(c.Power)) + " W, " +
                              std::to_string(double(c.PressureHPK)) + " Pa";
    const TRegulatorRecord& feedwater = p.Regulators[vlFeedwater].Record();
    const TRegulatorRecord& turbine = p.TurbineValvePressureRegulator.Record();
    EXPECT_EQ(feedwater.Step, c.FeedStep) << label;
    EXPECT_EQ(feedwater.DeadBand, c.FeedStep) << label;
    EXPECT_EQ(turbine.Step, c.ValveStep) << label;
    EXPECT_EQ(turbine.DeadBand, c.ValveStep) << label;
  }
}

// Without condensate flow the low-pressure heater steam valve, without feedwater flow the
// high-pressure one shall close by a step each second, in any mode; under 6.1 MPa of steam
// pressure the high-pressure heater and feedwater tank steam valves shall be shut.
TEST(PlantAutomatics, HeatingSteamValves) {
  struct Case {
    const char* What;
    std::function<void(TUnitState&)> Set;
    Extended Low, High, Tank;  // positions of regulators 12, 13, 14 after one second
  };
  const std::vector<Case> cases = {
      {"no condensate flow", [](TUnitState& p) { p.FlowKond = 0; }, 95, 100, 100},
      {"no feedwater flow", [](TUnitState& p) { p.FlowNv = -1; }, 100, 95, 100},
      {"steam pressure 6.09 MPa", [](TUnitState& p) { p.PressureHPK = 6.09e6L; }, 100, 0, 0},
      {"steam pressure 6.1 MPa", [](TUnitState& p) { p.PressureHPK = 6.1e6L; }, 100, 100, 100},
  };
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    for (int valve : {12, 13, 14}) {
      ASSERT_FALSE(p.Regulators[valve].IsAuto());
      p.Regulators[valve].SetPosition(100);
    }
    c.Set(p);
    PlantAutomatics(p);
    EXPECT_EQ(p.Regulators[vlSteamNTO].GetPosition(), c.Low) << c.What;
    EXPECT_EQ(p.Regulators[vlSteamVTO].GetPosition(), c.High) << c.What;
    EXPECT_EQ(p.Regulators[vlSteamNN].GetPosition(), c.Tank) << c.What;
  }
}

// With the stop valves closed the mode guard shall close the turbine valve and the heating
// steam valves every second, set the turbine to manual and cancel pending turbine-mode and
// valve-opening events before the calendar carries them out.
TEST(ModeGuard, ClosedStopValves) {
  Plant plant;
  TUnitState& p = plant.P;
  p.StopValvesOpen = false;
  for (int s = 0; s < 3; ++s) {
    p.TurbineValvePressureRegulator.SetPosition(40);
    for (int valve : {11, 12, 13, 14})
      p.Regulators[valve].SetPosition(60);
    for (std::uint16_t code : {1011, 1012, 2070})
      p.EventCalendar.Add(code, etOperator, p.SimTime);
    ModeGuard(p);
    p.EventCalendar.Drain(p);
    EXPECT_EQ(p.UnitRegulator.TurbineMode, tmManual) << "second " << s;
    EXPECT_EQ(p.TurbineValvePressureRegulator.GetPosition(), 0) << "second " << s;
    for (int valve : {11, 12, 13, 14})
      EXPECT_EQ(p.Regulators[valve].GetPosition(), 0) << "regulator " << valve;
    p.SimTime += 1;
  }
  EXPECT_TRUE(plant.Fake.Announcer.Made.empty());
}

// Net electrical power at or below zero with the breaker closed shall open the breaker in
// the same second, announced as reverse power.
TEST(ModeGuard, ReversePowerOpensTheBreaker) {
  struct Case {
    Extended PowerElNet;
    bool BreakerClosed;
    bool ClosedAfter;
    std::vector<int> Messages;
  };
  const std::vector<Case> cases = {
      {0, true, false, {303, 304}},
      {-5e6L, true, false, {303, 304}},
      {1, true, true, {}},
      {0, false, false, {}},
  };
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    p.PowerElNet = c.PowerElNet;
    p.BreakerClosed = c.BreakerClosed;
    ModeGuard(p);
    p.EventCalendar.Drain(p);
    EXPECT_EQ(p.BreakerClosed, c.ClosedAfter) << double(c.PowerElNet);
    EXPECT_EQ(plant.Numbers(), c.Messages) << double(c.PowerElNet);
    for (const test::Announcement& a : plant.Fake.Announcer.Made)
      EXPECT_EQ(a.Kind, "Announce");
  }
}

// Within 10 s of a limitation action the mode guard shall put the reactor into power mode,
// and the turbine into pressure mode when the stop valves are open and the breaker closed.
TEST(ModeGuard, AfterLimitationAction) {
  struct Case {
    Extended SinceAction;  // s
    bool BreakerClosed;
    std::uint8_t Reactor, Turbine;
  };
  const std::vector<Case> cases = {
      {0, true, rmPower, tmPressure},
      {9.9L, true, rmPower, tmPressure},
      {10, true, rmTemperature, tmPower},
      {5, false, rmPower, tmPower},
  };
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    SetTurbineMode(p, tmPower);
    SetReactorMode(p, rmTemperature);
    ASSERT_EQ(p.UnitRegulator.ReactorMode, rmTemperature);
    ASSERT_EQ(p.UnitRegulator.TurbineMode, tmPower);
    p.BreakerClosed = c.BreakerClosed;
    p.LimitSystem.LastActionTime = p.SimTime - c.SinceAction;
    p.ReactorPower = 2e9L;
    p.UnitPowerTarget = 3e9L;
    ModeGuard(p);
    const std::string label = std::to_string(double(c.SinceAction)) + " s";
    EXPECT_EQ(p.UnitRegulator.ReactorMode, c.Reactor) << label;
    EXPECT_EQ(p.UnitRegulator.TurbineMode, c.Turbine) << label;
    EXPECT_EQ(p.UnitPowerTarget, c.Reactor == rmPower ? 2e9L * 0.998L : 3e9L) << label;
    EXPECT_TRUE(plant.Fake.Announcer.Made.empty()) << label;
  }
}

// In turbine power mode the valve controllers shall move only while the steam pressure lies
// within 200 kPa of the nominal pressure, the pressure controller following the power one.
TEST(TurbineValveSteps, PowerModeOnlyNearNominalPressure) {
  struct Case {
    Extended PressureHPK;
    bool Moves;
  };
  const std::vector<Case> cases = {
      {6.55e6L, false}, {6.05e6L, false}, {6.5e6L, true}, {6.1e6L, true}, {6.3e6L, true}};
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    ASSERT_TRUE(SetTurbineMode(p, tmPower));
    p.PressureHPK = c.PressureHPK;
    p.PowerTG *= 1.1L;  // well above the power band: the power controller wants to close
    const Extended before = p.Regulators[vlTurbinePower].GetPosition();
    p.TurbineValvePressureRegulator.SetPosition(before);
    SecondaryRegulatorSteps(p);
    const std::string label = std::to_string(double(c.PressureHPK)) + " Pa";
    if (c.Moves) {
      EXPECT_LT(p.Regulators[vlTurbinePower].GetPosition(), before) << label;
    } else {
      EXPECT_EQ(p.Regulators[vlTurbinePower].GetPosition(), before) << label;
    }
    EXPECT_EQ(p.TurbineValvePressureRegulator.GetPosition(),
              p.Regulators[vlTurbinePower].GetPosition())
        << label;
  }
}

// In turbine pressure mode the power controller shall show the pressure controller's
// position after every second.
TEST(TurbineValveSteps, PressureModeFollowsThePressureController) {
  Plant plant;
  TUnitState& p = plant.P;
  ASSERT_EQ(p.UnitRegulator.TurbineMode, tmPressure);
  p.PressureHPK = 6.0e6L;  // under the set-point: the valve closes
  p.Regulators[vlTurbinePower].SetPosition(10);
  const Extended start = p.TurbineValvePressureRegulator.GetPosition();
  for (int s = 0; s < 20; ++s) {
    SecondaryRegulatorSteps(p);
    EXPECT_EQ(p.Regulators[vlTurbinePower].GetPosition(),
              p.TurbineValvePressureRegulator.GetPosition())
        << "second " << s;
  }
  EXPECT_LT(p.TurbineValvePressureRegulator.GetPosition(), start);
}

}  // namespace
}  // namespace vormel

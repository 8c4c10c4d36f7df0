#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "plant/Cerpadla.h"
#include "plant/Regulator.h"
#include "plant/Regulator_R.h"
#include "plant/StepControl.h"

namespace vormel {
namespace {

// ---------------------------------------------------------------------------------------------
// Valve positioner

// Travel 0..100 and an input band 0..100, so that a direct valve wants the position equal to
// its input.
TRegulator Valve(Extended position, Extended step, Extended deadBand) {
  TRegulator valve;
  valve.Init(true, true, deadBand, step, 0, 100, position, 0, 100, 50);
  return valve;
}

// A single move shall be made only when it keeps the valve within 0..100, so the valve may
// stop up to one step short of an end.
TEST(Regulator, StepsStopShortOfTheEnds) {
  struct Case {
    Extended Position;
    bool Up;
    Extended Expected;
  };
  const Case cases[] = {
      {97, true, 97}, {95, true, 100}, {50, true, 55},  {100, true, 100},
      {3, false, 3},  {5, false, 0},   {50, false, 45}, {0, false, 0},
  };
  for (const Case& c : cases) {
    TRegulator valve = Valve(c.Position, 5, 5);
    if (c.Up) {
      valve.StepUp();
    } else {
      valve.StepDown();
    }
    EXPECT_EQ(valve.GetPosition(), c.Expected)
        << (c.Up ? "up from " : "down from ") << static_cast<double>(c.Position);
  }
}

// The automatic step shall record the measured value always, and shall move nothing while the
// valve is manual or held.
TEST(Regulator, AutoStepOnlyRecordsWhenManualOrHeld) {
  TRegulator manual = Valve(50, 5, 5);
  manual.SetManual();
  manual.AutoStep(90);
  EXPECT_EQ(manual.Record().InputValue, 90);
  EXPECT_EQ(manual.GetPosition(), 50);

  TRegulator held = Valve(50, 5, 5);
  TRegulatorRecord holding = held.Record();
  holding.Hold = true;
  held.Restore(holding);
  held.AutoStep(10);
  EXPECT_EQ(held.Record().InputValue, 10);
  EXPECT_EQ(held.GetPosition(), 50);

  TRegulator automatic = Valve(50, 5, 5);
  automatic.AutoStep(90);
  EXPECT_EQ(automatic.Record().InputValue, 90);
  EXPECT_EQ(automatic.GetPosition(), 55);
}

// A valve shall not move while the wanted position lies within its dead band, dead band edge
// included, and beyond it shall move by one step per call, toward the wanted position.
TEST(Regulator, DeadBandAndOneStepPerCall) {
  struct Case {
    Extended Position;  // the input is 50, so the wanted position is 50
    Extended Expected;
  };
  const Case cases[] = {
      {45, 45},                                      // exactly the dead band below
      {55, 55},                                      // exactly the dead band above
      {44.99L, 49.99L}, {55.01L, 50.01L}, {40, 45},  // twice the dead band away: still one step
      {60, 55},         {0, 5},           {100, 95},
  };
  for (const Case& c : cases) {
    TRegulator valve = Valve(c.Position, 5, 5);
    valve.AutoStep(50);
    EXPECT_NEAR(static_cast<double>(valve.GetPosition()), static_cast<double>(c.Expected), 1e-12)
        << "from " << static_cast<double>(c.Position);
  }
}

// A reverse-acting valve shall want 100 at the low end of its band and 0 at the high end, and
// outside the band it shall run step by step to the end stop and stay there.
TEST(Regulator, ReverseActingBandEnds) {
  auto makeup = [](Extended position) {
    TRegulator valve;  // the primary make-up valve on the pressuriser level
    valve.Init(false, true, 5, 5, 0, 100, position, 8.57L, 8.77L, 8.67L);
    return valve;
  };
  struct Case {
    Extended Input;
    Extended Position;
    Extended Expected;
  };
  const Case cases[] = {
      {8.57L, 95, 95}, {8.57L, 94, 99},  // wanted 100
      {8.77L, 5, 5},   {8.77L, 6, 1},    // wanted 0
      {8.67L, 50, 50}, {8.67L, 56, 51},  // wanted 50
  };
  for (const Case& c : cases) {
    TRegulator valve = makeup(c.Position);
    valve.AutoStep(c.Input);
    EXPECT_NEAR(static_cast<double>(valve.GetPosition()), static_cast<double>(c.Expected), 1e-9)
        << "input " << static_cast<double>(c.Input) << " from " << static_cast<double>(c.Position);
  }

  TRegulator valve = makeup(0);
  std::vector<Extended> opening;
  for (int second = 0; second < 22; ++second) {
    valve.AutoStep(8.0L);  // far below the band: wanted far above 100
    opening.push_back(valve.GetPosition());
  }
  EXPECT_EQ(opening[0], 5);
  EXPECT_EQ(opening[18], 95);
  EXPECT_EQ(opening[19], 100);
  EXPECT_EQ(opening[21], 100);
  for (int second = 0; second < 22; ++second)
    valve.AutoStep(9.5L);  // far above the band
  EXPECT_EQ(valve.GetPosition(), 0);
}

// Operator moves shall act only on a manual, unlocked valve.
TEST(Regulator, ManualMovesOnlyWhenManualAndUnlocked) {
  struct Case {
    bool Auto;
    bool Lock;
    Extended Up;    // position after ManualUp from 50
    Extended Down;  // position after ManualDown from 50
  };
  const Case cases[] = {
      {false, false, 55, 45},
      {true, false, 50, 50},
      {false, true, 50, 50},
      {true, true, 50, 50},
  };
  for (const Case& c : cases) {
    TRegulatorRecord record = Valve(50, 5, 5).Record();
    record.Auto = c.Auto;
    record.Lock = c.Lock;
    TRegulator up;
    up.Restore(record);
    TRegulator down = up;
    up.ManualUp();
    down.ManualDown();
    EXPECT_EQ(up.GetPosition(), c.Up) << "auto " << c.Auto << " lock " << c.Lock;
    EXPECT_EQ(down.GetPosition(), c.Down) << "auto " << c.Auto << " lock " << c.Lock;
  }
}

// The flow at a capacity shall be position x capacity / range, to the last bit, after every
// way the position or the ends can change; a kept value shall never outlive its position.
TEST(Regulator, FlowFollowsEveryChangeOfPositionAndEnds) {
  const auto expected = [](const TRegulator& valve, std::uint16_t capacity) {
    return valve.GetPosition() * capacity / valve.GetRange();
  };
  TRegulator valve = Valve(33.3L, 0.7L, 5);
  struct Move {
    const char* What;
    void (*Apply)(TRegulator&);
  };
  const Move moves[] = {
      {"as set up", [](TRegulator&) {}},
      {"StepUp", [](TRegulator& v) { v.StepUp(); }},
      {"StepDown twice", [](TRegulator& v) { v.StepDown(), v.StepDown(); }},
      {"ManualUp", [](TRegulator& v) { v.SetManual(), v.ManualUp(); }},
      {"AutoStep", [](TRegulator& v) { v.SetAuto(), v.AutoStep(90); }},
      {"SetPosition", [](TRegulator& v) { v.SetPosition(12.25L); }},
      {"Init with other ends",
       [](TRegulator& v) { v.Init(true, true, 5, 1, 10, 70.1L, 40, 0, 100, 50); }},
      {"other ends restored",
       [](TRegulator& v) {
         TRegulatorRecord record = v.Record();
         record.PosMax = 90;
         v.Restore(record);
       }},
  };
  for (const Move& move : moves) {
    move.Apply(valve);
    // Read last at 1000 before each move, first at 1000 after it.
    for (const std::uint16_t capacity : {1000, 1, 160, 1000}) {
      EXPECT_EQ(valve.FlowAt(capacity), expected(valve, capacity))
          << move.What << ", capacity " << capacity;
      EXPECT_EQ(valve.FlowAt(capacity), expected(valve, capacity)) << move.What << ", kept";
    }
  }
}

// A valve without travel shall fail at every reading, as the division it stands for does.
TEST(Regulator, FlowOfAValveWithoutTravelFailsEveryTime) {
  TRegulator open;
  open.Init(true, true, 5, 5, 50, 50, 50, 0, 100, 50);
  TRegulator shut;
  shut.Init(true, true, 5, 5, 0, 0, 0, 0, 100, 50);
  for (int reading = 0; reading < 2; ++reading) {
    EXPECT_THROW(open.FlowAt(1000), EZeroDivide);
    EXPECT_THROW(shut.FlowAt(1000), EInvalidOp);
  }
}

// ---------------------------------------------------------------------------------------------
// Pressure regulator

constexpr Extended kSetPoint = 6.3e6L;  // Pa

// The turbine valve's pressure controller as it starts a run.
TRegulatorSO_P PressureValve() {
  TRegulatorSO_P valve;
  valve.Init(true, true, 1, 1, 0, 100, 50, kSetPoint - 100000, kSetPoint + 50000, kSetPoint);
  valve.InitPid(kSetPoint, 50000);
  return valve;
}

// From a cleared state, an error jumping from 0 to 1000 Pa and staying there shall give the
// outputs of K (e / Ti + de + Td d2e) + u / 8, settling at 8/7 of e / Ti, without a move.
TEST(PressureRegulator, OutputSequenceOfAStepInTheError) {
  TRegulatorSO_P valve = PressureValve();
  valve.PidStep(kSetPoint);  // e = 0
  EXPECT_EQ(valve.Pid.Output, 0);
  std::vector<double> outputs;
  for (int second = 0; second < 60; ++second) {
    valve.PidStep(kSetPoint - 1000);  // e = 1000 Pa
    outputs.push_back(static_cast<double>(valve.Pid.Output));
  }
  EXPECT_NEAR(outputs[0], 1266.66, 1e-9);
  EXPECT_NEAR(outputs[1], 91.6725, 1e-9);  // 100 - 166.66 + 1266.66 / 8
  EXPECT_NEAR(outputs[2], 111.4590625, 1e-9);
  EXPECT_NEAR(outputs[59], 800.0 / 7.0, 1e-9);
  EXPECT_EQ(valve.GetPosition(), 50);
}

// Under a constant error the controller shall settle at e / 8.75 and so keep moving the valve
// only while the error exceeds 43750 Pa; a pressure below the set-point closes the valve.
TEST(PressureRegulator, ConstantErrorMovesOnlyBeyond43750Pa) {
  struct Case {
    Extended Error;  // Pa, set-point minus pressure
    int Moves;       // position change over ten settled seconds
  };
  const Case cases[] = {
      {43000, 0}, {43750, 0}, {44000, -10}, {-43000, 0}, {-43750, 0}, {-44000, 10},
  };
  for (const Case& c : cases) {
    TRegulatorSO_P valve = PressureValve();
    for (int second = 0; second < 200; ++second)
      valve.PidStep(kSetPoint - c.Error);
    valve.SetPosition(50);  // away from the end stop the start-up transient drove it to
    for (int second = 0; second < 10; ++second)
      valve.PidStep(kSetPoint - c.Error);
    EXPECT_EQ(valve.GetPosition(), 50 + c.Moves) << "error " << static_cast<double>(c.Error);
  }
}

// An output above +5000 shall close the valve one step and one below -5000 open it one step,
// whatever the valve's mode; an output of exactly 5000 shall not move it.
TEST(PressureRegulator, OutputLimitsMoveOneStep) {
  struct Case {
    Extended Output;  // carried over from the last second; the error is 0
    bool Manual;
    Extended Expected;
  };
  const Case cases[] = {
      {40000, false, 50},   // u = 5000
      {40008, false, 49},   // u = 5001
      {-40000, false, 50},  // u = -5000
      {-40008, false, 51},  // u = -5001
      {40008, true, 49},   {-40008, true, 51},
  };
  for (const Case& c : cases) {
    TRegulatorSO_P valve = PressureValve();
    valve.Pid.Output = c.Output;
    if (c.Manual) valve.SetManual();
    valve.PidStep(kSetPoint);
    EXPECT_EQ(valve.GetPosition(), c.Expected)
        << "output " << static_cast<double>(c.Output) << (c.Manual ? " manual" : "");
  }
}

// ---------------------------------------------------------------------------------------------
// Step controls

// A step control shall step within MinStep..MaxStep, and operator steps shall act only when
// it is manual and unlocked.
TEST(StepControl, StepsWithinLimitsAndManualOnlyWhenUnlocked) {
  TStepControl heaters;
  heaters.Init(5, 5, 1);
  EXPECT_TRUE(heaters.IsAuto());
  heaters.StepUp();
  EXPECT_EQ(heaters.GetStep(), 5);
  for (int i = 0; i < 6; ++i)
    heaters.StepDown();
  EXPECT_EQ(heaters.GetStep(), 1);

  struct Case {
    bool Auto;
    bool Lock;
    std::uint16_t Up;    // step after ManualUp from 2
    std::uint16_t Down;  // step after ManualDown from 2
  };
  const Case cases[] = {
      {false, false, 3, 1},
      {true, false, 2, 2},
      {false, true, 2, 2},
      {true, true, 2, 2},
  };
  for (const Case& c : cases) {
    TStepControl sprays;
    sprays.Init(2, 3, 1);
    sprays.Auto = c.Auto;
    sprays.Lock = c.Lock;
    TStepControl other = sprays;
    sprays.ManualUp();
    other.ManualDown();
    EXPECT_EQ(sprays.GetStep(), c.Up) << "auto " << c.Auto << " lock " << c.Lock;
    EXPECT_EQ(other.GetStep(), c.Down) << "auto " << c.Auto << " lock " << c.Lock;
  }
}

// ---------------------------------------------------------------------------------------------
// Pump groups

constexpr Extended kRunTime = 27;  // s

std::vector<std::uint8_t> States(const TCerpadla& group) {
  std::vector<std::uint8_t> states;
  for (const TPump& pump : group.Pumps)
    states.push_back(pump.State);
  return states;
}

// A group shall start with pumps 1..Running running and the rest stopped, each running pump
// giving 1 / Nominal, so three feedwater pumps with Nominal 2 give 1.5.
TEST(PumpGroup, RunningPumpsGiveOneOverNominalEach) {
  TCerpadla feed;
  feed.Init(2, 2, 3, kRunTime);
  EXPECT_EQ(States(feed), (std::vector<std::uint8_t>{psRunning, psRunning, psStopped}));
  EXPECT_EQ(feed.Fraction(0), 1);
  feed.StartOne(0);
  EXPECT_EQ(feed.GetRunning(), 3);
  EXPECT_EQ(feed.Fraction(kRunTime + 1), 1.5L);
  feed.StartOne(30);  // all started: nothing
  EXPECT_EQ(feed.GetRunning(), 3);

  TCerpadla all;
  all.Init(3, 2, 3, kRunTime);
  EXPECT_EQ(all.Fraction(0), 1.5L);
}

// A starting pump shall give sqrt(t / RunTime) / Nominal, count as Starting up to and at
// exactly RunTime, and become Running at the first call after that.
TEST(PumpGroup, RunUpFollowsTheSquareRootCurve) {
  TCerpadla group;
  group.Init(0, 2, 2, kRunTime);
  group.StartOne(100);
  EXPECT_EQ(group.GetRunning(), 1);
  EXPECT_EQ(group.Pumps[0].ChangeTime, 100);
  struct Case {
    Extended SimTime;
    Extended Fraction;
    std::uint8_t State;
  };
  const Case cases[] = {
      {100, 0, psStarting},
      {106.75L, 0.25L, psStarting},  // a quarter of the run-up: sqrt 0.5
      {124.0L, std::sqrt(24.0L / 27) / 2, psStarting},
      {127, 0.5L, psStarting},  // exactly RunTime
      {127.01L, 0.5L, psRunning},
      {200, 0.5L, psRunning},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(group.Fraction(c.SimTime)), static_cast<double>(c.Fraction),
                1e-15)
        << "at " << static_cast<double>(c.SimTime);
    EXPECT_EQ(group.Pumps[0].State, c.State) << "at " << static_cast<double>(c.SimTime);
  }
}

// A stopping pump shall give (1 - sqrt(t / RunTime)) / Nominal and become Stopped only once
// more than RunTime has passed.
TEST(PumpGroup, RunDownFromFullSpeed) {
  TCerpadla group;
  group.Init(1, 2, 2, kRunTime);
  group.Stop(false, 100);
  EXPECT_EQ(group.GetRunning(), 0);
  struct Case {
    Extended SimTime;
    Extended Fraction;
    std::uint8_t State;
  };
  const Case cases[] = {
      {100, 0.5L, psStopping},
      {106.75L, 0.25L, psStopping},
      {127, 0, psStopping},
      {127.01L, 0, psStopped},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(group.Fraction(c.SimTime)), static_cast<double>(c.Fraction),
                1e-15)
        << "at " << static_cast<double>(c.SimTime);
    EXPECT_EQ(group.Pumps[0].State, c.State) << "at " << static_cast<double>(c.SimTime);
  }
}

// A pump stopped 10 s into its 27 s run-up shall run down as if 17 s of its run-down had
// passed, and be Stopped once more than 10 further seconds have passed.
TEST(PumpGroup, StoppedDuringRunUp) {
  TCerpadla group;
  group.Init(0, 2, 2, kRunTime);
  group.StartOne(0);
  group.Stop(false, 10);
  EXPECT_EQ(group.GetRunning(), 0);
  EXPECT_EQ(10 - group.Pumps[0].ChangeTime, 17);
  EXPECT_NEAR(static_cast<double>(group.Fraction(10)),
              static_cast<double>((1 - std::sqrt(17.0L / 27)) / 2), 1e-15);
  EXPECT_EQ(group.Fraction(20), 0);
  EXPECT_EQ(group.Pumps[0].State, psStopping);
  EXPECT_EQ(group.Fraction(20.01L), 0);
  EXPECT_EQ(group.Pumps[0].State, psStopped);
}

// A pump running down shall not be restarted until it has stopped, even though fewer pumps
// than the group has are started.
TEST(PumpGroup, PumpRunningDownCannotRestart) {
  TCerpadla group;
  group.Init(2, 2, 2, kRunTime);
  group.Stop(false, 0);
  EXPECT_EQ(States(group), (std::vector<std::uint8_t>{psStopping, psRunning}));
  group.StartOne(5);
  EXPECT_EQ(group.GetRunning(), 1);
  EXPECT_EQ(States(group), (std::vector<std::uint8_t>{psStopping, psRunning}));
  group.Fraction(28);  // run-down over
  group.StartOne(28);
  EXPECT_EQ(group.GetRunning(), 2);
  EXPECT_EQ(States(group), (std::vector<std::uint8_t>{psStarting, psRunning}));
  EXPECT_EQ(group.Pumps[0].ChangeTime, 28);
}

// Stop shall stop the first started pump in list order, or with All every started one,
// running and starting alike; with none started it shall do nothing.
TEST(PumpGroup, StopOneOrAll) {
  TCerpadla one;
  one.Init(2, 2, 3, kRunTime);
  one.StartOne(0);
  one.Stop(false, 10);
  EXPECT_EQ(States(one), (std::vector<std::uint8_t>{psStopping, psRunning, psStarting}));
  EXPECT_EQ(one.GetRunning(), 2);

  TCerpadla all;
  all.Init(2, 2, 3, kRunTime);
  all.StartOne(0);
  all.Stop(true, 10);
  EXPECT_EQ(States(all), (std::vector<std::uint8_t>{psStopping, psStopping, psStopping}));
  EXPECT_EQ(all.GetRunning(), 0);
  EXPECT_EQ(all.Pumps[0].ChangeTime, 10);
  EXPECT_EQ(all.Pumps[1].ChangeTime, 10);
  EXPECT_EQ(all.Pumps[2].ChangeTime, -7);

  TCerpadla none;
  none.Init(0, 2, 2, kRunTime);
  none.Stop(true, 10);
  EXPECT_EQ(States(none), (std::vector<std::uint8_t>{psStopped, psStopped}));
  EXPECT_EQ(none.GetRunning(), 0);
}

// ---------------------------------------------------------------------------------------------
// Reactor power regulator

const TWithdrawClock kFree{1000, -999};  // no limitation action for a long time

struct TRods {
  std::vector<std::int32_t> Positions;
  std::uint8_t CurrentGroup;
};

TRegulator_R Rods(const TRods& start) {
  TRegulator_R rods;
  rods.CreateGroups(5);
  for (std::uint8_t id = 1; id <= 5; ++id)
    rods.SetGroupPosition(id, start.Positions[id - 1]);
  rods.SetCurrentGroup(start.CurrentGroup);
  rods.Init(0.5L, 50000, 15e6L, 290, 6.3e6L, 2e9L);
  return rods;
}

std::vector<std::int32_t> Positions(const TRegulator_R& rods) {
  std::vector<std::int32_t> positions;
  for (std::uint8_t id = 1; id <= 5; ++id)
    positions.push_back(rods.GetGroupPosition(id));
  return positions;
}

std::string Describe(const TRods& rods) {
  std::string text;
  for (std::int32_t p : rods.Positions)
    text += std::to_string(p) + " ";
  return text + "current " + std::to_string(rods.CurrentGroup);
}

// Withdrawal shall move groups 1..5 in order, by 2 up to 350, the moved group becoming the
// current one; with every group out nothing shall move.
TEST(ReactorRegulator, WithdrawsGroupsInOrder) {
  TRegulator_R rods = Rods({{0, 0, 0, 0, 0}, 1});
  rods.Withdraw(kFree);
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{2, 0, 0, 0, 0}));
  EXPECT_EQ(rods.GetCurrentGroup(), 1);
  for (int i = 1; i < 175; ++i)
    rods.Withdraw(kFree);
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{350, 0, 0, 0, 0}));
  EXPECT_EQ(rods.GetCurrentGroup(), 1);
  rods.Withdraw(kFree);
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{350, 2, 0, 0, 0}));
  EXPECT_EQ(rods.GetCurrentGroup(), 2);
  for (int i = 0; i < 4 * 175; ++i)
    rods.Withdraw(kFree);
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{350, 350, 350, 350, 350}));
  EXPECT_EQ(rods.GetCurrentGroup(), 5);
}

// Insertion shall move groups 5..1 in order, by 2 down to 0; the current group shall be the
// moved group while it is out and the next group to insert once it is in, group 1 staying.
TEST(ReactorRegulator, InsertsGroupsInReverseOrder) {
  TRegulator_R rods = Rods({{350, 350, 350, 350, 4}, 5});
  rods.Insert();
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{350, 350, 350, 350, 2}));
  EXPECT_EQ(rods.GetCurrentGroup(), 5);
  rods.Insert();
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{350, 350, 350, 350, 0}));
  EXPECT_EQ(rods.GetCurrentGroup(), 4);
  rods.Insert();
  EXPECT_EQ(Positions(rods), (std::vector<std::int32_t>{350, 350, 350, 348, 0}));
  EXPECT_EQ(rods.GetCurrentGroup(), 4);

  TRegulator_R last = Rods({{2, 0, 0, 0, 0}, 1});
  last.Insert();
  EXPECT_EQ(Positions(last), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(last.GetCurrentGroup(), 1);
  last.Insert();
  EXPECT_EQ(Positions(last), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
}

// Withdrawal shall be blocked for 10 s after a limitation action; insertion never.
TEST(ReactorRegulator, WithdrawalBlockedAfterLimitationAction) {
  struct Case {
    TWithdrawClock Clock;
    std::int32_t AfterWithdraw;  // group 5 from 100
  };
  const Case cases[] = {
      {{100, 100}, 100},
      {{109.99L, 100}, 100},
      {{110, 100}, 102},
      {{500, 100}, 102},
  };
  for (const Case& c : cases) {
    TRegulator_R rods = Rods({{350, 350, 350, 350, 100}, 5});
    rods.Withdraw(c.Clock);
    EXPECT_EQ(rods.GetGroupPosition(5), c.AfterWithdraw)
        << "at " << static_cast<double>(c.Clock.SimTime);
    rods.Insert();
    EXPECT_EQ(rods.GetGroupPosition(5), c.AfterWithdraw - 2)
        << "at " << static_cast<double>(c.Clock.SimTime);
  }
}

// In power mode the rods shall be inserted above 1.01 x the set-point and withdrawn below
// 0.98 x it only while the power is below what the running coolant pumps allow.
TEST(ReactorRegulator, PowerModeBand) {
  constexpr Extended kSet = 2e9L;  // W
  struct Case {
    Extended Power;       // W
    Extended MaxByPumps;  // W
    TWithdrawClock Clock;
    std::int32_t Expected;  // group 5 from 100
  };
  const Case cases[] = {
      {2.03e9L, 3e9L, kFree, 98},       {kSet * 1.01L, 3e9L, kFree, 100},
      {2.0e9L, 3e9L, kFree, 100},       {1.99e9L, 3e9L, kFree, 100},
      {kSet * 0.98L, 3e9L, kFree, 100}, {1.95e9L, 3e9L, kFree, 102},
      {1.95e9L, 1.95e9L, kFree, 100},   {1.95e9L, 1.5e9L, kFree, 100},
      {1.95e9L, 3e9L, {100, 95}, 100},
  };
  for (const Case& c : cases) {
    TRegulator_R rods = Rods({{350, 350, 350, 350, 100}, 5});
    rods.SetPowerSetPoint(kSet);
    rods.PowerModeStep(c.Power, c.MaxByPumps, c.Clock);
    EXPECT_EQ(rods.GetGroupPosition(5), c.Expected)
        << "power " << static_cast<double>(c.Power) << " max " << static_cast<double>(c.MaxByPumps);
  }
}

// In temperature mode the rods shall move only outside the +-0.5 K band and only against the
// trend, withdrawal also only below full power.
TEST(ReactorRegulator, TemperatureModeOnlyAgainstTheTrend) {
  struct Case {
    Extended Temp;    // degC; the set-point is 290
    Extended Change;  // K over the last step
    Extended Power;   // W
    std::int32_t Expected;
  };
  const Case cases[] = {
      {291, 0.01L, 2e9L, 98},     {291, -0.01L, 2e9L, 100}, {291, 0, 2e9L, 100},
      {290.5L, 0.01L, 2e9L, 100}, {289, -0.01L, 2e9L, 102}, {289, 0.01L, 2e9L, 100},
      {289, 0, 2e9L, 100},        {289, -0.01L, 3e9L, 100}, {289.5L, -0.01L, 2e9L, 100},
  };
  for (const Case& c : cases) {
    TRegulator_R rods = Rods({{350, 350, 350, 350, 100}, 5});
    rods.TempModeStep(c.Temp, c.Change, c.Power, kFree);
    EXPECT_EQ(rods.GetGroupPosition(5), c.Expected)
        << "temp " << static_cast<double>(c.Temp) << " change " << static_cast<double>(c.Change)
        << " power " << static_cast<double>(c.Power);
  }
}

// In pressure mode the controller output shall withdraw above +20000 and insert below -20000,
// a steam pressure below the set-point withdrawing.
TEST(ReactorRegulator, PressureModeLimits) {
  struct Case {
    Extended Output;    // carried over from the last second
    Extended Pressure;  // Pa
    std::int32_t Expected;
  };
  const Case cases[] = {
      {160000, 6.3e6L, 100},   // u = 20000
      {160008, 6.3e6L, 102},   // u = 20001
      {-160000, 6.3e6L, 100},  // u = -20000
      {-160008, 6.3e6L, 98},   // u = -20001
      {0, 6.29e6L, 100},       // e = 10000: u = 12666.6
      {0, 6.28e6L, 102},       // e = 20000: u = 25333.2
      {0, 6.32e6L, 98},
  };
  for (const Case& c : cases) {
    TRegulator_R rods = Rods({{350, 350, 350, 350, 100}, 5});
    rods.Pid.Output = c.Output;
    rods.PressureModeStep(c.Pressure, kFree);
    EXPECT_EQ(rods.GetGroupPosition(5), c.Expected)
        << "output " << static_cast<double>(c.Output) << " pressure "
        << static_cast<double>(c.Pressure);
  }
}

// Inserting the current group fully shall insert until that group is in, and inserting all
// groups until group 1 is in, ending with every group at 0 and group 1 current.
TEST(ReactorRegulator, FullInsertions) {
  struct Case {
    TRods Start;
    TRods AfterCurrentGroup;
  };
  const Case cases[] = {
      {{{350, 350, 350, 350, 250}, 5}, {{350, 350, 350, 350, 0}, 4}},
      {{{350, 350, 120, 0, 0}, 3}, {{350, 350, 0, 0, 0}, 2}},
      {{{350, 350, 350, 350, 350}, 5}, {{350, 350, 350, 350, 0}, 4}},
      {{{350, 350, 350, 350, 250}, 4}, {{350, 350, 350, 0, 0}, 3}},  // current group behind
      {{{80, 0, 0, 0, 0}, 1}, {{0, 0, 0, 0, 0}, 1}},
      {{{350, 2, 0, 0, 0}, 2}, {{350, 0, 0, 0, 0}, 1}},
  };
  for (const Case& c : cases) {
    TRegulator_R current = Rods(c.Start);
    current.InsertCurrentGroupFully();
    EXPECT_EQ(Positions(current), c.AfterCurrentGroup.Positions) << Describe(c.Start);
    EXPECT_EQ(current.GetCurrentGroup(), c.AfterCurrentGroup.CurrentGroup) << Describe(c.Start);

    TRegulator_R all = Rods(c.Start);
    all.InsertAllGroups();
    EXPECT_EQ(Positions(all), (std::vector<std::int32_t>{0, 0, 0, 0, 0})) << Describe(c.Start);
    EXPECT_EQ(all.GetCurrentGroup(), 1) << Describe(c.Start);
  }
}

// The full insertions shall end when no group can move any more, also with odd positions
// that never reach 0, and with everything already in.
TEST(ReactorRegulator, FullInsertionsEndWhenNothingCanMove) {
  struct Case {
    TRods Start;
    std::vector<std::int32_t> Expected;  // after either full insertion
  };
  const Case cases[] = {
      {{{3, 350, 1, 0, 5}, 5}, {1, 0, 1, 0, 1}},
      {{{1, 1, 1, 1, 1}, 5}, {1, 1, 1, 1, 1}},
      {{{351, 349, 7, 0, 0}, 3}, {1, 1, 1, 0, 0}},
      {{{0, 0, 0, 0, 0}, 1}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TRegulator_R current = Rods(c.Start);
    current.InsertCurrentGroupFully();
    EXPECT_EQ(Positions(current), c.Expected) << Describe(c.Start);

    TRegulator_R all = Rods(c.Start);
    all.InsertAllGroups();
    EXPECT_EQ(Positions(all), c.Expected) << Describe(c.Start);
  }
}

}  // namespace
}  // namespace vormel

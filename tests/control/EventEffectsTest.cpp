#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/EventCalendar.h"
#include "control/EventCodes.h"
#include "control/EventEffects.h"
#include "control/UnitState.h"
#include "plant/Valves.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

// Every positioner of the plant by one index: the sixteen regulators, then the condenser
// steam dump and the turbine valve's pressure controller.
constexpr int kSteamDumpCond = kValveCount;
constexpr int kTurbineValvePressure = kValveCount + 1;

TRegulator& Positioner(TUnitState& p, int index) {
  if (index == kSteamDumpCond) return p.SteamDumpCondRegulator;
  if (index == kTurbineValvePressure) return p.TurbineValvePressureRegulator;
  return p.Regulators[index];
}

// What the operator can move: every positioner's position and mode, both step controls, the
// pump groups, the rods and the switches.
struct TControls {
  std::vector<Extended> Positions;
  std::vector<bool> Auto;
  std::vector<int> Steps;  // sprays, heaters, then their modes
  std::vector<int> Pumps;  // running pumps of each group
  std::vector<std::int32_t> Rods;
  int CurrentGroup = 0;
  int ReactorMode = 0, TurbineMode = 0;
  bool StopValvesOpen = false, BreakerClosed = false;
  Extended AmbientTemp = 0;
  bool operator==(const TControls&) const = default;
};

TControls Controls(TUnitState& p) {
  TControls c;
  for (int i = 0; i <= kTurbineValvePressure; ++i) {
    c.Positions.push_back(Positioner(p, i).GetPosition());
    c.Auto.push_back(Positioner(p, i).IsAuto());
  }
  c.Steps = {p.StepControls[scSprays].GetStep(), p.StepControls[scHeaters].GetStep(),
             p.StepControls[scSprays].IsAuto(), p.StepControls[scHeaters].IsAuto()};
  c.Pumps = {p.RcpGroup.GetRunning(), p.FeedPumpGroup.GetRunning(),
             p.CondensatePumpGroup.GetRunning(), p.CoolingPumpGroup.GetRunning()};
  for (std::uint8_t id = 1; id <= 5; ++id)
    c.Rods.push_back(p.ReactorRegulator.GetGroupPosition(id));
  c.CurrentGroup = p.ReactorRegulator.GetCurrentGroup();
  c.ReactorMode = p.UnitRegulator.ReactorMode;
  c.TurbineMode = p.UnitRegulator.TurbineMode;
  c.StopValvesOpen = p.StopValvesOpen;
  c.BreakerClosed = p.BreakerClosed;
  c.AmbientTemp = p.AmbientTemp;
  return c;
}

// A plant in its starting state at 100 s into the run; events are added at the present time
// and drained as the calculation cycle does it.
class EventEffectsTest : public ::testing::Test {
 protected:
  EventEffectsTest() {
    InitUnit(Plant);
    Plant.SimTime = 100;
    Fake.Announcer.Made.clear();
    Fake.Log.Lines.clear();
    Fake.Log.Errors.clear();
  }
  void Run(std::uint16_t code, std::uint8_t type = etOperator) {
    Plant.EventCalendar.Add(code, type, Plant.SimTime);
    Plant.EventCalendar.Drain(Plant);
  }
  std::vector<int> Announced() const {
    std::vector<int> numbers;
    for (const test::Announcement& a : Fake.Announcer.Made) {
      EXPECT_EQ(a.Kind, "Announce");
      EXPECT_EQ(a.SoundId, a.MsgId);
      numbers.push_back(a.MsgId);
    }
    return numbers;
  }

  test::FakeServices Fake;
  TUnitState Plant{Fake.Services};
};

// Codes base .. base + 3 shall switch their own positioner to automatic, to manual, and move
// it one step up and down in manual only, touching nothing else.
TEST_F(EventEffectsTest, PositionerAutoManualUpDown) {
  struct Case {
    std::uint16_t Base;
    int Index;
  };
  const Case cases[] = {
      {ecMakeupPO, vlMakeupPO},           {ecDischargePO, vlDischargePO},
      {ecFeedwaterValve, vlFeedwater},    {ecCondensateToNN, vlCondensateToNN},
      {ecDischargeKond, vlDischargeKond}, {ecMakeupKond, vlMakeupKond},
      {ecSteamDumpCond, kSteamDumpCond},  {ecSteamDumpAtm, vlSteamDumpAtm},
  };
  for (const Case& c : cases) {
    InitUnit(Plant);
    TRegulator& valve = Positioner(Plant, c.Index);
    valve.SetPosition(50);
    valve.SetAuto();
    TControls expected = Controls(Plant);
    const Extended step = valve.Record().Step;
    const std::string label = "code " + std::to_string(c.Base);

    Run(c.Base + 1);
    expected.Auto[c.Index] = false;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 1";
    Run(c.Base + 2);
    expected.Positions[c.Index] = 50 + step;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 2";
    Run(c.Base + 3);
    Run(c.Base + 3);
    expected.Positions[c.Index] = 50 - step;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 3";
    Run(c.Base);
    expected.Auto[c.Index] = true;
    EXPECT_EQ(Controls(Plant), expected) << label;
    Run(c.Base + 2);
    Run(c.Base + 3);
    EXPECT_EQ(Controls(Plant), expected) << label << " in automatic";
  }
  EXPECT_TRUE(Fake.Log.Errors.empty());
}

// The up and down codes of the manual valves shall move their own valve one step each.
TEST_F(EventEffectsTest, ManualValveUpDown) {
  struct Case {
    std::uint16_t Up;
    int Index;
  };
  const Case cases[] = {{ecBoricAcidUp, vlBoricAcid},
                        {ecCleanCondensateUp, vlCleanCondensate},
                        {ecSteamNTOUp, vlSteamNTO},
                        {ecSteamVTOUp, vlSteamVTO},
                        {ecSteamNNUp, vlSteamNN}};
  for (const Case& c : cases) {
    InitUnit(Plant);
    TRegulator& valve = Positioner(Plant, c.Index);
    valve.SetPosition(50);
    TControls expected = Controls(Plant);
    const std::string label = "code " + std::to_string(c.Up);

    Run(c.Up);
    expected.Positions[c.Index] = 50 + valve.Record().Step;
    EXPECT_EQ(Controls(Plant), expected) << label;
    Run(c.Up + 1);
    Run(c.Up + 1);
    expected.Positions[c.Index] = 50 - valve.Record().Step;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 1";
  }
  EXPECT_TRUE(Fake.Log.Errors.empty());
}

// Codes 2070 and 2071 shall move both controllers of the turbine valve, each only when it is
// manual.
TEST_F(EventEffectsTest, TurbineValveUpDownOnBothControllers) {
  TRegulator& pressure = Positioner(Plant, kTurbineValvePressure);
  TRegulator& power = Plant.Regulators[vlTurbinePower];
  pressure.SetManual();
  power.SetManual();
  TControls expected = Controls(Plant);

  Run(ecTurbineValveUp);
  expected.Positions[kTurbineValvePressure] = 51;
  expected.Positions[11] = 50 + power.Record().Step;
  EXPECT_EQ(Controls(Plant), expected);
  Run(ecTurbineValveDown);
  Run(ecTurbineValveDown);
  EXPECT_EQ(pressure.GetPosition(), 49);
  EXPECT_NEAR(static_cast<double>(power.GetPosition()), 49.95, 1e-12);
  expected.Positions[kTurbineValvePressure] = 49;
  expected.Positions[11] = power.GetPosition();
  EXPECT_EQ(Controls(Plant), expected);

  // One controller automatic: only the other one moves.
  pressure.SetAuto();
  Run(ecTurbineValveUp);
  EXPECT_EQ(pressure.GetPosition(), 49);
  EXPECT_NEAR(static_cast<double>(power.GetPosition()), 50, 1e-12);
  Run(ecTurbineValveDown);
  EXPECT_EQ(pressure.GetPosition(), 49);
  EXPECT_NEAR(static_cast<double>(power.GetPosition()), 49.95, 1e-12);
  pressure.SetManual();
  power.SetAuto();
  Run(ecTurbineValveUp);
  EXPECT_EQ(pressure.GetPosition(), 50);
  EXPECT_NEAR(static_cast<double>(power.GetPosition()), 49.95, 1e-12);
  Run(ecTurbineValveDown);
  EXPECT_EQ(pressure.GetPosition(), 49);
  EXPECT_NEAR(static_cast<double>(power.GetPosition()), 49.95, 1e-12);
}

// Codes 1030..1033 and 1040..1043 shall switch the sprays and the heaters to automatic and
// manual and step them up and down in manual only.
TEST_F(EventEffectsTest, SpraysAndHeaters) {
  struct Case {
    std::uint16_t Base;
    int Index;  // 0 sprays, 1 heaters
  };
  for (const Case& c : {Case{ecSprays, scSprays}, Case{ecHeaters, scHeaters}}) {
    InitUnit(Plant);
    TControls expected = Controls(Plant);
    const std::string label = "code " + std::to_string(c.Base);
    Run(c.Base + 1);
    expected.Steps[2 + c.Index] = false;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 1";
    Run(c.Base + 2);
    Run(c.Base + 2);
    expected.Steps[c.Index] = 3;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 2";
    Run(c.Base + 3);
    expected.Steps[c.Index] = 2;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 3";
    Run(c.Base);
    expected.Steps[2 + c.Index] = true;
    EXPECT_EQ(Controls(Plant), expected) << label;
    Run(c.Base + 2);
    Run(c.Base + 3);
    EXPECT_EQ(Controls(Plant), expected) << label << " in automatic";
  }
}

// Each pump group's start and stop codes shall start and stop one pump of that group only.
TEST_F(EventEffectsTest, PumpStartStop) {
  struct Case {
    std::uint16_t Start;
    TCerpadla TUnitState::*Group;
    int Index;
  };
  const Case cases[] = {
      {ecRcpStart, &TUnitState::RcpGroup, 0},
      {ecFeedPumpStart, &TUnitState::FeedPumpGroup, 1},
      {ecCondensatePumpStart, &TUnitState::CondensatePumpGroup, 2},
      {ecCoolingPumpStart, &TUnitState::CoolingPumpGroup, 3},
  };
  for (const Case& c : cases) {
    InitUnit(Plant);
    Plant.SimTime = 100;
    TCerpadla& group = Plant.*c.Group;
    group.Init(0, 2, 2, 27);
    TControls expected = Controls(Plant);
    const std::string label = "code " + std::to_string(c.Start);
    Run(c.Start);
    Run(c.Start);
    expected.Pumps[c.Index] = 2;
    EXPECT_EQ(Controls(Plant), expected) << label;
    EXPECT_EQ(group.Pumps[1].State, psStarting) << label;
    EXPECT_EQ(group.Pumps[1].ChangeTime, 100) << label;
    Run(c.Start + 1);
    expected.Pumps[c.Index] = 1;
    EXPECT_EQ(Controls(Plant), expected) << label << " + 1";
    EXPECT_EQ(group.Pumps[0].State, psStopping) << label;
  }
}

// Codes 1000..1004 and 1010..1012 shall request their reactor or turbine mode.
TEST_F(EventEffectsTest, ModeRequests) {
  struct Case {
    std::uint16_t Code;
    std::uint8_t Reactor, Turbine;                  // before
    std::uint8_t ExpectedReactor, ExpectedTurbine;  // after
  };
  const Case cases[] = {
      {ecReactorModeManual, rmPower, tmManual, rmManual, tmManual},
      {ecReactorModePower, rmManual, tmPressure, rmPower, tmPressure},
      {ecReactorModePressure, rmManual, tmManual, rmPressure, tmManual},
      {ecReactorModeTemperature, rmManual, tmPower, rmTemperature, tmPower},
      {ecReactorModePressure, rmManual, tmPressure, rmManual, tmPressure},  // refused
      {ecTurbineModeManual, rmPower, tmPressure, rmPower, tmManual},
      {ecTurbineModePower, rmPressure, tmManual, rmPressure, tmPower},
      {ecTurbineModePressure, rmPower, tmManual, rmPower, tmPressure},
  };
  for (const Case& c : cases) {
    Plant.UnitRegulator.ReactorMode = c.Reactor;
    Plant.UnitRegulator.TurbineMode = c.Turbine;
    Run(c.Code);
    EXPECT_EQ(Plant.UnitRegulator.ReactorMode, c.ExpectedReactor) << c.Code;
    EXPECT_EQ(Plant.UnitRegulator.TurbineMode, c.ExpectedTurbine) << c.Code;
  }
  EXPECT_TRUE(Fake.Log.Errors.empty());
}

// The operator's rod steps 1005 and 1006 shall act only in reactor mode Manual, withdrawal not
// within 10 s of a limitation action; the limitation system's insertions 1007, 1008 and 1009
// shall act in any mode.
TEST_F(EventEffectsTest, RodEvents) {
  struct Case {
    std::uint16_t Code;
    std::uint8_t Mode;
    Extended SinceLimitation;  // s since the limitation system's last action
    std::vector<std::int32_t> Rods;
    int CurrentGroup;
  };
  const Case cases[] = {
      {ecRodsOut, rmManual, 1000, {350, 350, 350, 350, 252}, 5},
      {ecRodsOut, rmManual, 5, {350, 350, 350, 350, 250}, 5},
      {ecRodsOut, rmPower, 1000, {350, 350, 350, 350, 250}, 5},
      {ecRodsIn, rmManual, 1000, {350, 350, 350, 350, 248}, 5},
      {ecRodsIn, rmManual, 5, {350, 350, 350, 350, 248}, 5},
      {ecRodsIn, rmPower, 1000, {350, 350, 350, 350, 250}, 5},
      {ecRodsIn, rmTemperature, 1000, {350, 350, 350, 350, 250}, 5},
      {ecInsertCurrentGroup, rmPower, 5, {350, 350, 350, 350, 0}, 4},
      {ecInsertCurrentGroup, rmManual, 1000, {350, 350, 350, 350, 0}, 4},
      {ecInsertAllGroups, rmPower, 5, {0, 0, 0, 0, 0}, 1},
      {ecInsertAllGroups, rmPressure, 1000, {0, 0, 0, 0, 0}, 1},
      {ecInsertOneStep, rmPower, 5, {350, 350, 350, 350, 248}, 5},
      {ecInsertOneStep, rmManual, 1000, {350, 350, 350, 350, 248}, 5},
  };
  for (const Case& c : cases) {
    InitUnit(Plant);
    Plant.SimTime = 100;
    Plant.UnitRegulator.ReactorMode = c.Mode;
    Plant.LimitSystem.LastActionTime = Plant.SimTime - c.SinceLimitation;
    TControls expected = Controls(Plant);
    Run(c.Code);
    expected.Rods = c.Rods;
    expected.CurrentGroup = c.CurrentGroup;
    EXPECT_EQ(Controls(Plant), expected) << c.Code << " in mode " << int{c.Mode};
  }
}

// Codes 2110 and 2112 shall open and close the turbine stop valves.
TEST_F(EventEffectsTest, StopValves) {
  Run(ecCloseStopValves);
  EXPECT_FALSE(Plant.StopValvesOpen);
  Run(ecCloseStopValves);
  EXPECT_FALSE(Plant.StopValvesOpen);
  Run(ecOpenStopValves);
  EXPECT_TRUE(Plant.StopValvesOpen);
  EXPECT_TRUE(Fake.Announcer.Made.empty());
}

// Code 2120 shall close an open breaker only between 2970 and 3030 rpm, with message 301, and
// otherwise refuse with message 302; a closed breaker shall stay closed without a message.
TEST_F(EventEffectsTest, BreakerClose) {
  struct Case {
    Extended Speed;  // rpm
    bool Closed;     // before
    bool Expected;
    std::vector<int> Messages;
  };
  const Case cases[] = {
      {2969, false, false, {302}}, {2970, false, true, {301}},     {3000, false, true, {301}},
      {3030, false, true, {301}},  {3030.5L, false, false, {302}}, {0, false, false, {302}},
      {3000, true, true, {}},      {2500, true, true, {}},
  };
  for (const Case& c : cases) {
    Plant.SpeedTG = c.Speed;
    Plant.BreakerClosed = c.Closed;
    Fake.Announcer.Made.clear();
    Run(ecCloseBreaker);
    EXPECT_EQ(Plant.BreakerClosed, c.Expected) << static_cast<double>(c.Speed);
    EXPECT_EQ(Announced(), c.Messages) << static_cast<double>(c.Speed);
  }
}

// Code 2121 shall open a closed breaker with message 303 followed by the cause chosen by the
// event's source, and do nothing to an open one.
TEST_F(EventEffectsTest, BreakerOpen) {
  struct Case {
    std::uint8_t Type;
    bool Closed;  // before
    std::vector<int> Messages;
  };
  const Case cases[] = {
      {etTurbineProtection, true, {303, 305}},
      {etReversePower, true, {303, 304}},
      {etOperator, true, {303, 306}},
      {etTurbineProtection, false, {}},
      {etReversePower, false, {}},
      {etOperator, false, {}},
  };
  for (const Case& c : cases) {
    Plant.BreakerClosed = c.Closed;
    Fake.Announcer.Made.clear();
    Run(ecOpenBreaker, c.Type);
    EXPECT_FALSE(Plant.BreakerClosed) << int{c.Type};
    EXPECT_EQ(Announced(), c.Messages) << int{c.Type} << (c.Closed ? " closed" : " open");
  }
}

// Codes 3010 and 3011 shall raise and lower the ambient temperature by 1 K within -20..30
// degC.
TEST_F(EventEffectsTest, AmbientTemperature) {
  struct Case {
    Extended Before;
    std::uint16_t Code;
    Extended Expected;
  };
  const Case cases[] = {
      {30, 3010, 30},   {29, 3010, 30},   {15, 3010, 16}, {29.5L, 3010, 29.5L},
      {-20, 3011, -20}, {-19, 3011, -20}, {15, 3011, 14}, {-19.5L, 3011, -19.5L},
  };
  for (const Case& c : cases) {
    Plant.AmbientTemp = c.Before;
    Run(c.Code);
    EXPECT_EQ(Plant.AmbientTemp, c.Expected) << c.Code << " at " << static_cast<double>(c.Before);
  }
}

// A code without an effect shall only write "Unknown EventCode: " and the code to the error
// log; the buttons consumed before the drain shall do nothing and log nothing.
TEST_F(EventEffectsTest, UnknownCodesAndButtons) {
  const TControls before = Controls(Plant);
  for (const std::uint16_t code : {1001, 1013, 1022, 1034, 1044, 1058, 1064, 1071, 2002, 2024,
                                   2064, 2072, 2082, 2102, 2113, 2122, 2134, 3002, 3012, 9999}) {
    Fake.Log.Errors.clear();
    Run(code);
    EXPECT_EQ(Fake.Log.Errors,
              std::vector<std::string>{"Unknown EventCode: " + std::to_string(code)})
        << code;
  }
  Fake.Log.Errors.clear();
  for (const std::uint16_t code :
       {ecLimitButtonA, ecLimitButtonC, ecLimitButtonD, ecProtectionButton})
    Run(code);
  EXPECT_TRUE(Fake.Log.Errors.empty());
  EXPECT_EQ(Controls(Plant), before);
  EXPECT_TRUE(Fake.Announcer.Made.empty());
  EXPECT_TRUE(Fake.Log.Lines.empty());
}

// The drain shall carry out every due event once, in time and source order, empty the
// calendar, and pass over cancelled events and events not yet due silently.
TEST_F(EventEffectsTest, DrainOrderAndCancelledEvents) {
  TEventCalendar& calendar = Plant.EventCalendar;
  calendar.Add(ecCloseBreaker, etOperator, Plant.SimTime);
  calendar.Add(ecOpenBreaker, etTurbineProtection, Plant.SimTime);
  calendar.Drain(Plant);
  EXPECT_TRUE(calendar.Pending().empty());
  EXPECT_TRUE(Plant.BreakerClosed);  // tripped, then closed again by the operator at 3000 rpm
  EXPECT_EQ(Announced(), (std::vector<int>{303, 305, 301}));

  // An entry not yet due is removed without being carried out.
  Fake.Announcer.Made.clear();
  calendar.Add(ecOpenBreaker, etOperator, Plant.SimTime + 1);
  calendar.Drain(Plant);
  EXPECT_TRUE(calendar.Pending().empty());
  EXPECT_TRUE(Plant.BreakerClosed);
  EXPECT_TRUE(Fake.Announcer.Made.empty());

  calendar.Add(ecOpenBreaker, etOperator, Plant.SimTime - 1);
  calendar.Add(ecAmbientUp, etOperator, Plant.SimTime);
  calendar.Add(1001, etOperator, Plant.SimTime);
  EXPECT_EQ(calendar.Cancel(ecOpenBreaker), 1);
  EXPECT_EQ(calendar.Cancel(1001), 1);
  calendar.Drain(Plant);
  EXPECT_TRUE(calendar.Pending().empty());
  EXPECT_TRUE(Plant.BreakerClosed);
  EXPECT_EQ(Plant.AmbientTemp, 16);
  EXPECT_TRUE(Fake.Announcer.Made.empty());
  EXPECT_TRUE(Fake.Log.Errors.empty());
}

// Commands to open the stop valves and close the breaker in the same second at 3000 rpm
// shall end with both done and message 301, in either order.
TEST_F(EventEffectsTest, StopValvesAndBreakerInOneSecond) {
  for (const bool valvesFirst : {true, false}) {
    InitUnit(Plant);
    Plant.SimTime = 100;
    Plant.StopValvesOpen = false;
    Plant.BreakerClosed = false;
    Plant.SpeedTG = 3000;
    Fake.Announcer.Made.clear();
    Plant.EventCalendar.Add(valvesFirst ? 2110 : 2120, etOperator, Plant.SimTime);
    Plant.EventCalendar.Add(valvesFirst ? 2120 : 2110, etOperator, Plant.SimTime);
    Plant.EventCalendar.Drain(Plant);
    EXPECT_TRUE(Plant.StopValvesOpen) << valvesFirst;
    EXPECT_TRUE(Plant.BreakerClosed) << valvesFirst;
    EXPECT_EQ(Announced(), std::vector<int>{301}) << valvesFirst;
  }
}

}  // namespace
}  // namespace vormel

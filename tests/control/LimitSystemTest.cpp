#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/EventCodes.h"
#include "control/LimitSystem.h"
#include "control/UnitState.h"
#include "plant/InitialState.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

constexpr Extended kStart = 100;  // s into the run

// A plant in its initial state 100 s into a run, with its own recorders.
struct Plant : test::InitialUnit {
  Plant() : InitialUnit(kStart) {}
};

class LimitSystemTest : public ::testing::Test, protected Plant {
 protected:
  TLimitSystem& Limits() { return P.LimitSystem; }
  const TPrvoPricina& Cause(int id) { return Limits().Causes.at(id); }

  // The limitation system's evaluation of one second, then the clock moves on.
  void Second() {
    Limits().EvaluateCauses(P);
    Limits().UpdateGroups();
    P.SimTime += 1;
  }

  // Announcements made with sound s.
  std::vector<test::Announcement> WithSound(int s) const {
    std::vector<test::Announcement> found;
    for (const test::Announcement& a : Fake.Announcer.Made) {
      if (a.SoundId == s) found.push_back(a);
    }
    return found;
  }

  // Events still to be carried out (cancelled ones left out).
  std::vector<TEvent> Live() const {
    std::vector<TEvent> live;
    for (const TEvent& e : P.EventCalendar.Pending()) {
      if (e.Code != 0) live.push_back(e);
    }
    return live;
  }
};

// The initial state of a run shall give no limitation cause and no announcement.
TEST_F(LimitSystemTest, InitialStateIsQuiet) {
  for (int s = 0; s < 3; ++s)
    Second();
  for (const TPrvoPricina& cause : Limits().Causes)
    EXPECT_FALSE(cause.Active) << "cause " << cause.Id;
  EXPECT_FALSE(Limits().IsAnyGroupActive());
  EXPECT_TRUE(Fake.Announcer.Made.empty());
}

// A cause with a 10 s delay shall act in one second out of eleven while its condition holds,
// and shall be announced at each activation.
TEST_F(LimitSystemTest, LowPrimaryPressureActsEveryEleventhSecond) {
  P.PressurePO = 11.9e6L;  // the threshold itself counts
  std::vector<int> activeAt, groupAAt;
  for (int s = 0; s <= 25; ++s) {
    Second();
    if (Cause(2).Active) activeAt.push_back(s);
    if (Limits().GroupA) groupAAt.push_back(s);
  }
  EXPECT_EQ(activeAt, (std::vector<int>{10, 21}));
  EXPECT_EQ(groupAAt, activeAt);
  const test::Announcement lowPressure{
      "AnnounceText", "Působení limitačního systému A: Nízký tlak v kompenzátoru objemu", 999999,
      202};
  EXPECT_EQ(WithSound(202), (std::vector<test::Announcement>{lowPressure, lowPressure}));

  // The timer stops as soon as the condition goes away.
  P.PressurePO = 12e6L;
  Second();
  P.PressurePO = 11.9e6L;
  for (int s = 0; s < 10; ++s) {
    Second();
    EXPECT_FALSE(Cause(2).Active) << "second " << s;
  }
  Second();
  EXPECT_TRUE(Cause(2).Active);
}

// The comparisons at the thresholds shall be as stated per cause: maximum power includes
// equality, maximum primary pressure is strictly above.
TEST(LimitSystemThresholds, EqualityAtTheThreshold) {
  struct Case {
    const char* What;
    int Cause;
    std::function<void(TUnitState&)> Set;
    bool Active;
  };
  const std::vector<Case> cases = {
      {"power = 1.04 x MaxPowerByRcp", 1,
       [](TUnitState& p) { p.ReactorPower = p.MaxPowerByRcp * 1.04L; }, true},
      {"power just under 1.04 x MaxPowerByRcp", 1,
       [](TUnitState& p) { p.ReactorPower = p.MaxPowerByRcp * 1.04L - 1; }, false},
      {"power = 1.02 x MaxPowerByRcp", 9,
       [](TUnitState& p) { p.ReactorPower = p.MaxPowerByRcp * 1.02L; }, true},
      {"primary pressure = 16.7 MPa", 17, [](TUnitState& p) { p.PressurePO = 16.7e6L; }, false},
      {"primary pressure 16.7 MPa + 1 Pa", 17, [](TUnitState& p) { p.PressurePO = 16.7e6L + 1; },
       true},
      {"hot leg 324.6 degC", 15, [](TUnitState& p) { p.HotLegTemp = 324.6L; }, false},
  };
  for (const Case& c : cases) {
    Plant plant;
    c.Set(plant.P);
    plant.P.LimitSystem.EvaluateCauses(plant.P);
    EXPECT_EQ(plant.P.LimitSystem.Causes.at(c.Cause).Active, c.Active) << c.What;
  }
}

// Each cause shall act on its own condition, in its own group, once the condition has held
// for the cause's delay.
TEST(LimitSystemCauses, ConditionGroupAndDelay) {
  struct Case {
    int Cause;
    std::function<void(TUnitState&)> Set;
    TLimitGroup Group;
    int Delay;  // s
  };
  auto power = [](Extended w) { return [w](TUnitState& p) { p.ReactorPower = w; }; };
  auto pumps = [](TCerpadla TUnitState::*group, std::uint8_t running, Extended w) {
    return [=](TUnitState& p) {
      TCerpadla& g = p.*group;
      g.Init(running, g.Nominal, g.Count, g.RunTime);
      p.ReactorPower = w;
    };
  };
  auto rcpLost = [](std::uint8_t running) {
    return [running](TUnitState& p) {
      p.RcpGroup.Init(running, 4, 4, 27);
      p.RcpCount = running;
      p.RcpCountRef = 4;
      p.MaxPowerByRunningRcp = 750e6L * running;
    };
  };
  const std::vector<Case> cases = {
      {1, power(3.15e9L), lgA, 0},
      {2, [](TUnitState& p) { p.PressurePO = 11.8e6L; }, lgA, 10},
      {3, rcpLost(3), lgA, 0},
      {4, rcpLost(2), lgA, 0},
      {5, [](TUnitState& p) { p.RcpGroup.Init(1, 4, 4, 27); }, lgD, 0},
      {6, [](TUnitState& p) { p.EventCalendar.Add(ecLimitButtonA, etOperator, p.SimTime); }, lgA,
       0},
      {7, [](TUnitState& p) { p.EventCalendar.Add(ecLimitButtonC, etOperator, p.SimTime); }, lgC,
       0},
      {8, [](TUnitState& p) { p.EventCalendar.Add(ecLimitButtonD, etOperator, p.SimTime); }, lgD,
       0},
      {9, power(3.07e9L), lgB, 0},
      {10, [](TUnitState& p) { p.ReactorPeriod = 40; }, lgB, 2},
      {11, [](TUnitState& p) { p.ReactorPeriod = 0; }, lgA, 5},
      {12, [](TUnitState& p) { p.TempKO = p.HotLegTemp + 14.9L; }, lgB, 0},
      {13, [](TUnitState& p) { p.TempKO = p.HotLegTemp + 12.9L; }, lgA, 0},
      {14, [](TUnitState& p) { p.HotLegTemp = 323.3L; }, lgB, 0},
      {15, [](TUnitState& p) { p.HotLegTemp = 324.7L; }, lgA, 0},
      {16, [](TUnitState& p) { p.PressurePO = 16.2e6L; }, lgB, 2},
      {17, [](TUnitState& p) { p.PressurePO = 16.8e6L; }, lgA, 0},
      {18,
       [](TUnitState& p) {
         p.StopValvesOpen = false;
         p.ReactorPower = 1.3e9L;
       },
       lgA, 0},
      {19,
       [](TUnitState& p) {
         p.StopValvesOpen = false;
         p.ReactorPower = 2.3e9L;
       },
       lgC, 0},
      {20,
       [](TUnitState& p) {
         p.BreakerClosed = false;
         p.ReactorPower = 1.3e9L;
       },
       lgA, 0},
      {21,
       [](TUnitState& p) {
         p.BreakerClosed = false;
         p.ReactorPower = 2.3e9L;
       },
       lgA, 0},
      {22, [](TUnitState& p) { p.LevelKond = 1.36L; }, lgA, 0},
      {23, [](TUnitState& p) { p.LevelNN = 1.66L; }, lgA, 0},
      {24, [](TUnitState& p) { p.PressureHPK = 7.2e6L; }, lgB, 0},
      {25, [](TUnitState& p) { p.PressureHPK = 7.4e6L; }, lgA, 0},
      {26, [](TUnitState& p) { p.LevelPG = 2.07L; }, lgA, 0},
      {27, pumps(&TUnitState::FeedPumpGroup, 1, 1.6e9L), lgA, 0},
      {27, pumps(&TUnitState::FeedPumpGroup, 0, 1e8L), lgA, 0},
      {28, pumps(&TUnitState::FeedPumpGroup, 1, 2.3e9L), lgC, 0},
      {29, pumps(&TUnitState::FeedPumpGroup, 0, 1.3e9L), lgD, 0},
      {30, pumps(&TUnitState::CoolingPumpGroup, 0, 1e8L), lgA, 0},
      {30, pumps(&TUnitState::CoolingPumpGroup, 1, 1.6e9L), lgA, 0},
      {30,
       [](TUnitState& p) {
         p.FlowCoolingWater = 4000;
         p.ReactorPower = 1e8L;
       },
       lgA, 0},
      {31, pumps(&TUnitState::CoolingPumpGroup, 0, 1.3e9L), lgD, 0},
      {31,
       [](TUnitState& p) {
         p.FlowCoolingWater = 4000;
         p.ReactorPower = 1.3e9L;
       },
       lgD, 0},
      {32, pumps(&TUnitState::CondensatePumpGroup, 0, 1e8L), lgA, 0},
      {32, pumps(&TUnitState::CondensatePumpGroup, 1, 1.3e9L), lgA, 0},
      {32, pumps(&TUnitState::CondensatePumpGroup, 2, 2.3e9L), lgA, 0},
      {33, pumps(&TUnitState::CondensatePumpGroup, 0, 1.3e9L), lgD, 0},
  };
  for (const Case& c : cases) {
    Plant plant;
    TUnitState& p = plant.P;
    c.Set(p);
    const bool* const groups[4] = {&p.LimitSystem.GroupA, &p.LimitSystem.GroupB,
                                   &p.LimitSystem.GroupC, &p.LimitSystem.GroupD};
    for (int s = 0; s <= c.Delay; ++s) {
      p.LimitSystem.EvaluateCauses(p);
      p.LimitSystem.UpdateGroups();
      EXPECT_EQ(p.LimitSystem.Causes.at(c.Cause).Active, s == c.Delay)
          << "cause " << c.Cause << ", second " << s;
      p.SimTime += 1;
    }
    EXPECT_TRUE(*groups[c.Group]) << "cause " << c.Cause;
    EXPECT_EQ(p.LimitSystem.Causes.at(c.Cause).Group, c.Group) << "cause " << c.Cause;
  }
}

// Limitation button C shall be taken by cause 7 in the second it is pending, set group C and
// have the current rod group driven fully in by the drain of that same second.
TEST_F(LimitSystemTest, ButtonCDrivesTheCurrentGroupInWithinTheSecond) {
  TRegulator_R& rods = P.ReactorRegulator;
  const std::uint8_t current = rods.GetCurrentGroup();
  ASSERT_GT(rods.GetGroupPosition(current), 0);
  P.EventCalendar.Add(ecLimitButtonC, etOperator, P.SimTime);

  Limits().EvaluateCauses(P);
  Limits().UpdateGroups();
  EXPECT_TRUE(Cause(7).Active);
  EXPECT_EQ(P.EventCalendar.Cancel(ecLimitButtonC), 0) << "the button is consumed";
  EXPECT_TRUE(Limits().GroupC);
  EXPECT_FALSE(Limits().GroupA || Limits().GroupB || Limits().GroupD);

  Limits().Act(P);
  const std::vector<TEvent> live = Live();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].Code, 1007);
  EXPECT_EQ(live[0].Type, etLimitGroupC);
  EXPECT_EQ(live[0].Time, P.SimTime);
  EXPECT_EQ(Limits().LastActionTime, P.SimTime);

  P.EventCalendar.Drain(P);
  for (std::uint8_t group = 1; group <= 5; ++group) {
    EXPECT_EQ(rods.GetGroupPosition(group), group == current ? 0 : 350) << "group " << +group;
  }
  EXPECT_TRUE(Fake.Log.Errors.empty());

  // The press is one event: the next second has nothing left to act on.
  P.SimTime += 1;
  Limits().EvaluateCauses(P);
  Limits().UpdateGroups();
  Limits().Act(P);
  EXPECT_FALSE(Cause(7).Active);
  EXPECT_TRUE(Live().empty());
}

// With several groups active only the most severe action shall be taken (D over C over A
// over B), and the last action time shall be stamped by whichever group acts.
TEST_F(LimitSystemTest, OnlyTheMostSevereGroupActs) {
  // One cause of each group: 5 (D), 7 (C), 1 (A), 9 (B).
  struct Case {
    const char* Groups;
    std::vector<int> Causes;
    int Event;  // 0: none
    std::uint8_t Type;
  };
  const std::vector<Case> cases = {
      {"DCAB", {5, 7, 1, 9}, 1008, etLimitGroupD},
      {"DB", {5, 9}, 1008, etLimitGroupD},
      {"CAB", {7, 1, 9}, 1007, etLimitGroupC},
      {"CA", {7, 1}, 1007, etLimitGroupC},
      {"AB", {1, 9}, 1009, etLimitGroupA},
      {"A", {1}, 1009, etLimitGroupA},
      {"B", {9}, 0, 0},
      {"none", {}, 0, 0},
  };
  for (const Case& c : cases) {
    P.EventCalendar.Clear();
    Limits().Reset();
    Limits().GroupA = Limits().GroupB = Limits().GroupC = Limits().GroupD = true;
    for (int id : c.Causes)
      Limits().Causes.at(id).Active = true;
    Limits().UpdateGroups();
    const std::string groups = c.Groups;
    EXPECT_EQ(Limits().GroupD, groups.find('D') != std::string::npos) << groups;
    EXPECT_EQ(Limits().GroupC, groups.find('C') != std::string::npos) << groups;
    EXPECT_EQ(Limits().GroupA, groups.find('A') != std::string::npos) << groups;
    EXPECT_EQ(Limits().GroupB, groups.find('B') != std::string::npos) << groups;

    Limits().Act(P);
    const std::vector<TEvent> live = Live();
    if (c.Event == 0) {
      EXPECT_TRUE(live.empty()) << groups;
    } else {
      ASSERT_EQ(live.size(), 1u) << groups;
      EXPECT_EQ(live[0].Code, c.Event) << groups;
      EXPECT_EQ(live[0].Type, c.Type) << groups;
    }
    EXPECT_EQ(Limits().LastActionTime, c.Causes.empty() ? -999 : P.SimTime) << groups;
  }
}

// Cause 0 shall never become active, whatever the plant does; its text heads the
// announcements of the other causes.
TEST_F(LimitSystemTest, CauseZeroIsOnlyTheHeader) {
  EXPECT_EQ(Cause(0).Texts[0], "Působení limitačního systému");
  P.ReactorPower = 4e9L;
  P.PressurePO = 17e6L;
  P.LevelPG = 1;
  P.RcpGroup.Init(0, 4, 4, 27);
  for (std::uint16_t button : {1070, 1072, 1073})
    P.EventCalendar.Add(button, etOperator, P.SimTime);
  for (int s = 0; s < 12; ++s) {
    Second();
    EXPECT_FALSE(Cause(0).Active);
  }
  EXPECT_TRUE(WithSound(200).empty());
  EXPECT_TRUE(Limits().GroupD);
}

// A cause shall be announced as the header, the group letter and the cause's text in the
// operator's language, with sound 200 + its number.
TEST(LimitSystemAnnouncement, TextAndSoundPerCause) {
  struct Case {
    int Cause;
    std::uint8_t Language;
    std::function<void(TUnitState&)> Set;
    const char* Text;
  };
  const std::vector<Case> cases = {
      {1, 0, [](TUnitState& p) { p.ReactorPower = p.MaxPowerByRcp * 1.05L; },
       "Působení limitačního systému A: Překročen maximální výkon reaktoru"},
      {1, 1, [](TUnitState& p) { p.ReactorPower = p.MaxPowerByRcp * 1.05L; },
       "LS A: Maximum reactor output"},
      {9, 0, [](TUnitState& p) { p.ReactorPower = p.MaxPowerByRcp * 1.03L; },
       "Působení limitačního systému B: Vysoký výkon reaktoru"},
      {7, 0, [](TUnitState& p) { p.EventCalendar.Add(ecLimitButtonC, etOperator, p.SimTime); },
       "Působení limitačního systému C: Stisknuto tlačítko limitačního systému - C"},
      {5, 0, [](TUnitState& p) { p.RcpGroup.Init(1, 4, 4, 27); },
       "Působení limitačního systému D: Práce méně než dvou HCČ"},
      {26, 2, [](TUnitState& p) { p.LevelPG = 2; }, "LS A: Mindestpegel im Dampferzeuger "},
  };
  for (const Case& c : cases) {
    Plant plant;
    plant.Fake.Announcer.Language = c.Language;
    c.Set(plant.P);
    plant.P.LimitSystem.EvaluateCauses(plant.P);
    std::vector<test::Announcement> made;
    for (const test::Announcement& a : plant.Fake.Announcer.Made) {
      if (a.SoundId == 200 + c.Cause) made.push_back(a);
    }
    EXPECT_EQ(made,
              (std::vector<test::Announcement>{{"AnnounceText", c.Text, 999999, 200 + c.Cause}}))
        << "cause " << c.Cause << ", language " << +c.Language;
  }
}

// A cause without delay shall stay active every second its condition holds and be announced
// once per activation.
TEST_F(LimitSystemTest, UndelayedCauseAnnouncedOncePerActivation) {
  const Extended over = P.MaxPowerByRcp * 1.05L;
  const Extended normal = P.ReactorPower;
  const std::vector<Extended> powers = {over, over, over, normal, over, over};
  std::vector<bool> active;
  std::vector<std::size_t> announced;
  for (Extended power : powers) {
    P.ReactorPower = power;
    Second();
    active.push_back(Cause(1).Active);
    announced.push_back(WithSound(201).size());
  }
  EXPECT_EQ(active, (std::vector<bool>{true, true, true, false, true, true}));
  EXPECT_EQ(announced, (std::vector<std::size_t>{1, 1, 1, 1, 2, 2}));
}

}  // namespace
}  // namespace vormel

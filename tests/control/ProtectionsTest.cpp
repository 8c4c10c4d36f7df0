#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/EventCodes.h"
#include "control/OchranyTG.h"
#include "control/UnitState.h"
#include "plant/InitialState.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

// A plant in its initial state (turbine running, breaker closed) 100 s into a run.
struct Plant : test::InitialUnit {
  Plant() : InitialUnit(100) {}

  // The second's work up to the drain, in the cycle's order: limitation causes and groups,
  // protections, limitation action, trip.
  void EvaluateAndAct() {
    P.LimitSystem.EvaluateCauses(P);
    P.LimitSystem.UpdateGroups();
    P.TurbineProtections.Evaluate(P);
    P.LimitSystem.Act(P);
    P.TurbineProtections.Act(P);
  }
  // The drain ends the second.
  void Drain() {
    P.EventCalendar.Drain(P);
    P.SimTime += 1;
  }

  const TPricina& Protection(int id) const { return P.TurbineProtections.Protections.at(id); }

  // Pending events still to be carried out, as (code, type).
  std::vector<std::pair<int, int>> Live() const {
    std::vector<std::pair<int, int>> live;
    for (const TEvent& e : P.EventCalendar.Pending()) {
      if (e.Code != 0) live.emplace_back(e.Code, e.Type);
    }
    return live;
  }

  std::vector<test::Announcement> WithSound(int s) const {
    std::vector<test::Announcement> found;
    for (const test::Announcement& a : Fake.Announcer.Made) {
      if (a.SoundId == s) found.push_back(a);
    }
    return found;
  }
};

using Events = std::vector<std::pair<int, int>>;

class ProtectionsTest : public ::testing::Test, protected Plant {};

// Low main steam pressure shall trip the turbine after 10 s with its announcement; while the
// condition holds it shall act again every eleventh second, silently and without a second
// stop-valve closure once the valves are closed.
TEST_F(ProtectionsTest, LowSteamPressureTripsAfterTenSeconds) {
  P.PressureHPK = 5.0e6L;
  for (int s = 0; s < 10; ++s) {
    EvaluateAndAct();
    EXPECT_FALSE(Protection(7).Active) << "second " << s;
    EXPECT_FALSE(P.TurbineProtections.Tripped) << "second " << s;
    EXPECT_TRUE(Live().empty()) << "second " << s;
    Drain();
  }

  EvaluateAndAct();
  EXPECT_TRUE(Protection(7).Active);
  EXPECT_TRUE(P.TurbineProtections.Tripped);
  EXPECT_EQ(WithSound(257),
            (std::vector<test::Announcement>{
                {"AnnounceText", "Ochrana turbíny:  Nízký tlak v hlavním parním kolektoru", 999999,
                 257}}));
  EXPECT_EQ(Live(), (Events{{2112, etTurbineProtection}, {2121, etTurbineProtection}}));
  Drain();
  EXPECT_FALSE(P.StopValvesOpen);
  EXPECT_FALSE(P.BreakerClosed);
  EXPECT_EQ(WithSound(303).size(), 1u);
  EXPECT_EQ(WithSound(305), (std::vector<test::Announcement>{{"Announce", "", 305, 305}}));

  for (int s = 0; s < 10; ++s) {
    EvaluateAndAct();
    EXPECT_FALSE(Protection(7).Active) << "second " << s;
    Drain();
  }
  EvaluateAndAct();
  EXPECT_TRUE(Protection(7).Active);
  EXPECT_EQ(WithSound(257).size(), 1u) << "no announcement with the stop valves closed";
  for (const auto& [code, type] : Live())
    EXPECT_NE(code, 2112);
}

// The protection button shall be taken by protection 3 in the second it is pending and trip
// the turbine in that second; drained, the button does nothing of its own.
TEST_F(ProtectionsTest, ButtonTripsInTheSameSecond) {
  P.EventCalendar.Add(ecProtectionButton, etOperator, P.SimTime);
  EvaluateAndAct();
  EXPECT_TRUE(Protection(3).Active);
  EXPECT_TRUE(P.TurbineProtections.Tripped);
  EXPECT_EQ(P.EventCalendar.Cancel(ecProtectionButton), 0) << "the button is consumed";
  EXPECT_EQ(Live(), (Events{{2112, etTurbineProtection}, {2121, etTurbineProtection}}));
  EXPECT_EQ(
      Fake.Announcer.Made,
      (std::vector<test::Announcement>{
          {"AnnounceText", "Ochrana turbíny:  Tlačítko ochrany turbogenerátoru", 999999, 253}}));

  Drain();
  EXPECT_FALSE(P.StopValvesOpen);
  EXPECT_FALSE(P.BreakerClosed);
  EXPECT_TRUE(Fake.Log.Errors.empty());

  EvaluateAndAct();
  EXPECT_FALSE(Protection(3).Active);
}

// Limitation group D shall trip the turbine through protection 1 in the same second, after
// the rods have been driven in.
TEST_F(ProtectionsTest, LimitationGroupDTrips) {
  P.EventCalendar.Add(ecLimitButtonD, etOperator, P.SimTime);
  EvaluateAndAct();
  EXPECT_TRUE(P.LimitSystem.GroupD);
  EXPECT_TRUE(Protection(1).Active);
  EXPECT_EQ(
      Live(),
      (Events{{1008, etLimitGroupD}, {2112, etTurbineProtection}, {2121, etTurbineProtection}}));
  EXPECT_EQ(
      WithSound(251),
      (std::vector<test::Announcement>{
          {"AnnounceText", "Ochrana turbíny:  Působení limitační systému - D", 999999, 251}}));
  Drain();
  EXPECT_FALSE(P.StopValvesOpen);
  EXPECT_FALSE(P.BreakerClosed);
  for (std::uint8_t group = 1; group <= 5; ++group)
    EXPECT_EQ(P.ReactorRegulator.GetGroupPosition(group), 0) << "group " << +group;
}

// Each protection shall act on its own condition, at its own threshold, after its own delay;
// the condenser level limit is 200 m.
TEST(ProtectionConditions, ThresholdsAndDelays) {
  struct Case {
    const char* What;
    int Protection;
    std::function<void(TUnitState&)> Set;
    int ActiveAfter;  // seconds the condition must hold (active every second when 0); -1: never
  };
  const std::vector<Case> cases = {
      {"breaker open at 1.2 GW", 2,
       [](TUnitState& p) {
         p.BreakerClosed = false;
         p.ReactorPower = 1.2e9L;
       },
       -1},
      {"breaker open above 1.2 GW", 2,
       [](TUnitState& p) {
         p.BreakerClosed = false;
         p.ReactorPower = 1.2e9L + 1;
       },
       0},
      {"3320 rpm", 4, [](TUnitState& p) { p.SpeedTG = 3320; }, -1},
      {"3321 rpm", 4, [](TUnitState& p) { p.SpeedTG = 3321; }, 0},
      {"condenser level 2.01 m", 5, [](TUnitState& p) { p.LevelKond = 2.01L; }, -1},
      {"condenser level 200 m", 5, [](TUnitState& p) { p.LevelKond = 200; }, -1},
      {"condenser level 200.1 m", 5, [](TUnitState& p) { p.LevelKond = 200.1L; }, 0},
      {"steam generator level 2.85 m", 6, [](TUnitState& p) { p.LevelPG = 2.85L; }, -1},
      {"steam generator level 2.86 m", 6, [](TUnitState& p) { p.LevelPG = 2.86L; }, 10},
      {"steam pressure 5.1 MPa", 7, [](TUnitState& p) { p.PressureHPK = 5.1e6L; }, -1},
      {"steam pressure 5.09 MPa", 7, [](TUnitState& p) { p.PressureHPK = 5.09e6L; }, 10},
  };
  for (const Case& c : cases) {
    Plant plant;
    c.Set(plant.P);
    for (int s = 0; s <= 10; ++s) {
      plant.P.TurbineProtections.Evaluate(plant.P);
      const bool active = c.ActiveAfter == 0 || s == c.ActiveAfter;
      EXPECT_EQ(plant.Protection(c.Protection).Active, active) << c.What << ", second " << s;
      EXPECT_EQ(plant.P.TurbineProtections.Tripped, active) << c.What << ", second " << s;
      plant.P.SimTime += 1;
    }
  }
}

}  // namespace
}  // namespace vormel

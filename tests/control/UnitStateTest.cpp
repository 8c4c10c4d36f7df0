#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "control/EventCodes.h"
#include "control/UnitState.h"
#include "tests/fakes/InitialUnit.h"

namespace vormel {
namespace {

constexpr Extended kFullPower = 3e9L;  // W

// The unit shall start every run with reactor mode Power and turbine mode Pressure, the power
// target and demand at 0.998 of the power, no pending event and no limitation cause, group or
// protection active, from whatever modes and control state the previous run left, without a
// mode change refused on the way.
TEST(UnitStart, InitUnitStartsTheControlSystemAfresh) {
  struct Case {
    std::uint8_t ReactorMode;  // left by the previous run
    std::uint8_t TurbineMode;
  };
  // Every pair a run can reach: reactor Pressure and Temperature never run with turbine
  // Pressure.
  const Case cases[] = {
      {rmManual, tmManual},     {rmManual, tmPower},   {rmManual, tmPressure},
      {rmPower, tmManual},      {rmPower, tmPower},    {rmPower, tmPressure},
      {rmPressure, tmManual},   {rmPressure, tmPower}, {rmTemperature, tmManual},
      {rmTemperature, tmPower},
  };
  const test::InitialUnit fresh;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reactor mode " << int{c.ReactorMode} << ", turbine mode "
                                    << int{c.TurbineMode});
    test::InitialUnit used(250);
    TUnitState& p = used.P;
    p.UnitRegulator.ReactorMode = c.ReactorMode;
    p.UnitRegulator.TurbineMode = c.TurbineMode;
    p.EventCalendar.Add(ecRodsOut, etOperator, p.SimTime + 1);
    p.LimitSystem.Causes[lcLowPressurePO].Active = true;
    p.LimitSystem.Causes[lcLowPressurePO].StartTime = 240;
    p.LimitSystem.GroupA = p.LimitSystem.GroupB = true;
    p.LimitSystem.LastActionTime = 245;
    p.TurbineProtections.Protections[prHighLevelPG].Active = true;
    p.TurbineProtections.Protections[prHighLevelPG].StartTime = 230;
    p.TurbineProtections.Tripped = true;
    p.ReactorPower = 2e9L;
    used.Fake.Announcer.Made.clear();

    InitUnit(p);

    EXPECT_EQ(p.UnitRegulator.ReactorMode, rmPower);
    EXPECT_EQ(p.UnitRegulator.TurbineMode, tmPressure);
    EXPECT_LE(std::fabs(p.UnitPowerTarget - 0.998L * kFullPower), 1e-6L);
    EXPECT_EQ(p.ReactorPowerDemand, p.UnitPowerTarget);
    EXPECT_TRUE(p.EventCalendar.Pending().empty());
    EXPECT_FALSE(p.LimitSystem.IsAnyGroupActive());
    EXPECT_EQ(p.LimitSystem.LastActionTime, fresh.P.LimitSystem.LastActionTime);
    for (const TPrvoPricina& cause : p.LimitSystem.Causes) {
      EXPECT_FALSE(cause.Active) << "cause " << cause.Id;
      EXPECT_EQ(cause.StartTime, 0) << "cause " << cause.Id;
    }
    EXPECT_FALSE(p.TurbineProtections.Tripped);
    for (const TPricina& protection : p.TurbineProtections.Protections) {
      EXPECT_FALSE(protection.Active) << "protection " << protection.Id;
      EXPECT_EQ(protection.StartTime, 0) << "protection " << protection.Id;
    }
    EXPECT_TRUE(used.Fake.Announcer.Made.empty());
  }
}

}  // namespace
}  // namespace vormel

#include <gtest/gtest.h>

#include "core/ControlIntf.h"
#include "core/DateTime.h"
#include "tests/fakes/FakeClock.h"

namespace vormel {
namespace {

// Commands and messages shall be stamped with the local time at which they were queued.
TEST(ControlIntf, QueuesStampedRecords) {
  test::FakeClock clock;
  TControlIntf control(clock);
  control.PostCommand(10010);
  clock.NowValue += 1.0 / 86400;
  control.PostCommand(2120);
  control.PostServerMessage("text", 999999, 203);
  EXPECT_EQ(control.CommandCount(), 2);

  auto first = control.PopCommand();
  auto second = control.PopCommand();
  EXPECT_EQ(first->CommandId, 10010);
  EXPECT_EQ(second->CommandId, 2120);
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", first->Time), "23:36:09.123");
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", second->Time), "23:36:10.123");
  EXPECT_EQ(control.PopCommand(), nullptr);

  auto message = control.PopServerMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->TextForm(), "20261206 23:36:10.123999999000203text");
  EXPECT_EQ(control.PopServerMessage(), nullptr);
}

// Rod groups are numbered 1 to 5; any other number reads 0 and changes nothing.
TEST(ControlIntf, RodGroupPositionsByGroupNumber) {
  TControlIntf control;
  for (std::uint8_t i = 1; i <= 5; ++i)
    control.SetRodGroupPosition(i, 100 + i);
  control.SetRodGroupPosition(0, 7);
  control.SetRodGroupPosition(6, 7);
  EXPECT_EQ(control.GetRodGroupPosition(0), 0);
  EXPECT_EQ(control.GetRodGroupPosition(1), 101);
  EXPECT_EQ(control.GetRodGroupPosition(5), 105);
  EXPECT_EQ(control.GetRodGroupPosition(6), 0);
}

}  // namespace
}  // namespace vormel

#include <gtest/gtest.h>

#include <vector>

#include "control/EventCalendar.h"
#include "control/EventCodes.h"

namespace vormel {
namespace {

std::vector<std::uint16_t> Codes(const TEventCalendar& calendar) {
  std::vector<std::uint16_t> codes;
  for (const TEvent& e : calendar.Pending())
    codes.push_back(e.Code);
  return codes;
}

// Events are kept by time, then by source type; equal keys keep their order of arrival.
TEST(EventCalendar, OrdersByTimeThenType) {
  TEventCalendar calendar;
  calendar.Add(ecCloseBreaker, etOperator, 10.0L);
  calendar.Add(ecOpenBreaker, etTurbineProtection, 10.0L);
  calendar.Add(ecInsertOneStep, etLimitGroupA, 10.0L);
  calendar.Add(ecOpenStopValves, etOperator, 9.5L);
  calendar.Add(ecInsertAllGroups, etLimitGroupD, 10.0L);
  calendar.Add(ecOpenBreaker, etReversePower, 10.0L);
  calendar.Add(ecAmbientUp, etOperator, 10.0L);
  EXPECT_EQ(Codes(calendar),
            (std::vector<std::uint16_t>{2110, 1008, 1009, 2121, 2121, 2120, 3010}));
  EXPECT_EQ(calendar.Pending()[3].Type, etTurbineProtection);
  EXPECT_EQ(calendar.Pending()[4].Type, etReversePower);
}

// Cancel marks every pending event of a code as cancelled and says how many there were.
TEST(EventCalendar, CancelAndClear) {
  TEventCalendar calendar;
  calendar.Add(ecTurbineModePower, etOperator, 1);
  calendar.Add(ecTurbineValveUp, etOperator, 1);
  calendar.Add(ecTurbineModePower, etOperator, 2);
  EXPECT_EQ(calendar.Cancel(ecTurbineModePower), 2);
  EXPECT_EQ(calendar.Cancel(ecTurbineModePressure), 0);
  EXPECT_EQ(Codes(calendar), (std::vector<std::uint16_t>{0, 2070, 0}));
  calendar.Clear();
  EXPECT_TRUE(calendar.Pending().empty());
}

}  // namespace
}  // namespace vormel

#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/Records.h"

namespace vormel {
namespace {

const TDateTime kQueued = EncodeDateTime({2026, 12, 6, 23, 36, 9, 123});

// The published text of a server message shall be its stamp, its two numbers with at least
// six digits each, and its text.
TEST(SrvMsgRec, TextForm) {
  struct Case {
    std::int32_t MsgId, SoundId;
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {309, 309, "", "20261206 23:36:09.123000309000309"},
      {999999, 203, "Působení", "20261206 23:36:09.123999999000203Působení"},
      {1234567, 0, "", "20261206 23:36:09.1231234567000000"},
      {-5, -123456, "", "20261206 23:36:09.123-000005-123456"},
  };
  for (const Case& c : cases) {
    const TSrvMsgRec message{kQueued, c.Text, c.MsgId, c.SoundId};
    EXPECT_EQ(message.TextForm(), c.Expected) << c.MsgId;
  }
  EXPECT_EQ(TSrvMsgRec({kQueued, "", 309, 309}).TextForm().size(), 33u);
}

}  // namespace
}  // namespace vormel

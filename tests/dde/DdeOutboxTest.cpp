#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "dde/DdeOutbox.h"

namespace vormel {
namespace {

// A line queued into the outbox: under an item's key (coalesced), or as it is.
struct TQueued {
  int Key;  // 0 for a line kept whatever follows
  const char* Line;
};

// The outbox shall give back every line kept as it is, in order, and of each item only its
// latest update, placed after what was queued before it; its byte count follows.
TEST(DdeOutboxTest, KeepsOrderAndOnlyTheLatestUpdateOfAnItem) {
  struct TCase {
    const char* Name;
    std::vector<TQueued> Queued;
    std::vector<QByteArray> Taken;
  };
  const std::vector<TCase> cases = {
      {"lines kept as they are", {{0, "a"}, {0, "b"}, {0, "a"}}, {"a", "b", "a"}},
      {"an item's newer update replaces the older", {{1, "x1"}, {1, "x2"}, {1, "x3"}}, {"x3"}},
      {"the latest goes behind what came meanwhile",
       {{1, "x1"}, {0, "ack"}, {2, "y1"}, {1, "x2"}},
       {"ack", "y1", "x2"}},
      {"items apart", {{1, "x1"}, {2, "y1"}, {1, "x2"}, {2, "y2"}}, {"x2", "y2"}},
      {"events are never coalesced",
       {{0, "m1"}, {1, "x1"}, {0, "m2"}, {1, "x2"}, {0, "m3"}},
       {"m1", "m2", "x2", "m3"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDdeOutbox outbox;
    const std::vector<int> keys = {0, 1, 2};
    for (const TQueued& queued : c.Queued) {
      if (queued.Key == 0) {
        outbox.Append(queued.Line);
      } else {
        outbox.AppendLatest(&keys[queued.Key], queued.Line);
      }
    }
    qint64 bytes = 0;
    for (const QByteArray& line : c.Taken)
      bytes += line.size();
    EXPECT_EQ(outbox.Bytes(), bytes);
    EXPECT_EQ(outbox.Lines(), static_cast<qsizetype>(c.Taken.size()));
    std::vector<QByteArray> taken;
    while (!outbox.Empty())
      taken.push_back(outbox.TakeFirst());
    EXPECT_EQ(taken, c.Taken);
    EXPECT_EQ(outbox.Bytes(), 0);
  }
}

// An update taken from the outbox is no longer there to replace: the next one of the item
// queues anew.
TEST(DdeOutboxTest, UpdateTakenIsNotReplacedAfterwards) {
  TDdeOutbox outbox;
  const int item = 0;
  outbox.AppendLatest(&item, "x1");
  EXPECT_EQ(outbox.TakeFirst(), "x1");
  outbox.AppendLatest(&item, "x2");
  outbox.Append("ack");
  outbox.AppendLatest(&item, "x3");
  EXPECT_EQ(outbox.TakeFirst(), "ack");
  EXPECT_EQ(outbox.TakeFirst(), "x3");
  EXPECT_TRUE(outbox.Empty());
}

}  // namespace
}  // namespace vormel

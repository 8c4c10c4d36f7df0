#include <gtest/gtest.h>

#include <memory>

#include "core/SyncObjectQueue.h"

namespace vormel {
namespace {

struct Counted {
  explicit Counted(int id, int& alive) : Id(id), Alive(alive) { ++Alive; }
  ~Counted() { --Alive; }
  int Id;
  int& Alive;
};

// The queue shall hand records out in the order they came in, and null when empty.
TEST(SyncObjectQueue, PopsInArrivalOrderAndNullWhenEmpty) {
  int alive = 0;
  TSyncObjectQueue<Counted> queue;
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Pop(), nullptr);
  for (int id : {1, 2, 3})
    queue.Push(std::make_unique<Counted>(id, alive));
  EXPECT_EQ(queue.Count(), 3);
  for (int id : {1, 2, 3}) {
    auto record = queue.Pop();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Id, id);
  }
  EXPECT_EQ(queue.Pop(), nullptr);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(alive, 0);
}

// Records still queued when the queue goes shall be freed with it.
TEST(SyncObjectQueue, FreesRecordsLeftInIt) {
  int alive = 0;
  {
    TSyncObjectQueue<Counted> queue;
    queue.Push(std::make_unique<Counted>(1, alive));
    queue.Push(std::make_unique<Counted>(2, alive));
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace vormel

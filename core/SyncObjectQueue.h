// Locked first-in-first-out queue of owned records. Any thread may push and pop; a popped
// record belongs to the caller, and records still queued are freed with the queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "core/LumSyncObj.h"

namespace vormel {

template <class T>
class TSyncObjectQueue {
 public:
  void Push(std::unique_ptr<T> obj) {
    TWriteLock lock(Sync);
    FList.push_back(std::move(obj));
    FCount.store(static_cast<std::int32_t>(FList.size()), std::memory_order_relaxed);
  }

  // The oldest record, or null when the queue is empty. The simulator asks at every loop pass
  // and mostly finds it empty: that is seen from the count without taking the lock. A record
  // pushed by another thread meanwhile is taken at the next call.
  std::unique_ptr<T> Pop() {
    if (Count() == 0) return nullptr;
    TWriteLock lock(Sync);
    if (FList.empty()) return nullptr;
    std::unique_ptr<T> head = std::move(FList.front());
    FList.pop_front();
    FCount.store(static_cast<std::int32_t>(FList.size()), std::memory_order_relaxed);
    return head;
  }

  // A momentary count, read without the lock: for display and draining loops only.
  std::int32_t Count() const { return FCount.load(std::memory_order_relaxed); }

 private:
  TLumSyncObj Sync;
  std::deque<std::unique_ptr<T>> FList;
  std::atomic<std::int32_t> FCount{0};
};

}  // namespace vormel

#include "core/SyncDispatcher.h"

#include <algorithm>

namespace vormel {

TWindowDispatcher::TWindowDispatcher(std::function<void()> wake)
    : FWindowThread(std::this_thread::get_id()), FWake(std::move(wake)) {}

bool TWindowDispatcher::Call(const std::function<void()>& fn) {
  // A blocking call from the window thread into itself would wait forever.
  if (std::this_thread::get_id() == FWindowThread) {
    fn();
    return true;
  }
  TJob job;
  job.Fn = &fn;
  std::unique_lock lock(FMutex);
  if (FCancelled) return false;
  FPending.push_back(&job);
  lock.unlock();
  FWake();
  lock.lock();
  FDone.wait(lock, [&] { return job.Finished || (FCancelled && !job.Running); });
  if (!job.Finished) {
    FPending.erase(std::remove(FPending.begin(), FPending.end(), &job), FPending.end());
    return false;
  }
  if (job.Error) std::rethrow_exception(job.Error);
  return true;
}

void TWindowDispatcher::RunPending() {
  std::unique_lock lock(FMutex);
  while (!FPending.empty() && !FCancelled) {
    TJob* job = FPending.front();
    FPending.pop_front();
    job->Running = true;
    lock.unlock();
    try {
      (*job->Fn)();
    } catch (...) {
      job->Error = std::current_exception();
    }
    lock.lock();
    job->Running = false;
    job->Finished = true;
    FDone.notify_all();
  }
}

void TWindowDispatcher::Cancel() {
  std::lock_guard lock(FMutex);
  FCancelled = true;
  FDone.notify_all();
}

}  // namespace vormel

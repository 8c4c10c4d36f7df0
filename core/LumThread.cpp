#include "core/LumThread.h"

namespace vormel {

TLumThread::TLumThread(TSyncDispatcher* dispatcher)
    : FDispatcher(dispatcher ? *dispatcher : FDirect) {}

TLumThread::~TLumThread() {
  Terminate();
  WaitFor();
}

void TLumThread::Start() {
  if (!FThread.joinable()) FThread = std::thread([this] { Execute(); });
}

void TLumThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

bool TLumThread::Synchronize(const std::function<void()>& fn) {
  return FDispatcher.Call(fn);
}

}  // namespace vormel

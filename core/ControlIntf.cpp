#include "core/ControlIntf.h"

namespace vormel {

TControlIntf::TControlIntf(TClock& clock) : FClock(clock) {}

void TControlIntf::PostCommand(std::uint16_t commandId) {
  const std::lock_guard lock(FPostLock);
  const std::uint64_t sequence = FPosted.load(std::memory_order_relaxed) + 1;
  CmdQueue.Push(std::make_unique<TSimCmdRec>(TSimCmdRec{FClock.Now(), commandId, sequence}));
  FPosted.store(sequence, std::memory_order_release);
}

std::unique_ptr<TSimCmdRec> TControlIntf::PopCommand() {
  std::unique_ptr<TSimCmdRec> command = CmdQueue.Pop();
  if (command) {
    // Two threads may take commands (the simulator, and the window's queue listing): the
    // highest number taken stays.
    std::uint64_t taken = FTaken.load(std::memory_order_relaxed);
    while (taken < command->Sequence &&
           !FTaken.compare_exchange_weak(taken, command->Sequence, std::memory_order_release)) {
    }
  }
  return command;
}

std::int32_t TControlIntf::CommandCount() const {
  return CmdQueue.Count();
}

void TControlIntf::PostServerMessage(const std::string& text, std::int32_t msgId,
                                     std::int32_t soundId) {
  MsgQueue.Push(std::make_unique<TSrvMsgRec>(TSrvMsgRec{FClock.Now(), text, msgId, soundId}));
}

std::unique_ptr<TSrvMsgRec> TControlIntf::PopServerMessage() {
  return MsgQueue.Pop();
}

std::int32_t TControlIntf::ServerMessageCount() const {
  return MsgQueue.Count();
}

std::int32_t TControlIntf::GetRodGroupPosition(std::uint8_t index) const {
  return index >= 1 && index <= RodGroupPosition.size() ? RodGroupPosition[index - 1] : 0;
}

void TControlIntf::SetRodGroupPosition(std::uint8_t index, std::int32_t value) {
  if (index >= 1 && index <= RodGroupPosition.size()) RodGroupPosition[index - 1] = value;
}

}  // namespace vormel

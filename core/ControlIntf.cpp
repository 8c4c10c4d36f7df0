#include "core/ControlIntf.h"

namespace vormel {

TControlIntf::TControlIntf(TClock& clock) : FClock(clock) {}

void TControlIntf::PostCommand(std::uint16_t commandId) {
  CmdQueue.Push(std::make_unique<TSimCmdRec>(TSimCmdRec{FClock.Now(), commandId}));
}

std::unique_ptr<TSimCmdRec> TControlIntf::PopCommand() {
  return CmdQueue.Pop();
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

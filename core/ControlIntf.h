// The control interface shared by both threads: the command queue (window thread to
// simulator), the server-message queue (simulator to window thread), and a snapshot of the
// run state, the clocks and every controller. The queues lock themselves; the snapshot is
// written and read under the block's own lock (block lock first, queue lock second).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/Clock.h"
#include "core/LumSyncObj.h"
#include "core/Records.h"
#include "core/SyncObjectQueue.h"

namespace vormel {

class TControlIntf : public TLumSyncObj {
 public:
  // clock: stamps the queued records with the local date-time.
  explicit TControlIntf(TClock& clock = SystemClock());

  // Queues the command with the next sequence number.
  void PostCommand(std::uint16_t commandId);
  std::unique_ptr<TSimCmdRec> PopCommand();
  std::int32_t CommandCount() const;
  // The sequence number of the newest command queued, and the highest taken from the queue
  // (carried out or discarded); 0 before the first. Any thread.
  std::uint64_t PostedCommands() const { return FPosted.load(std::memory_order_acquire); }
  std::uint64_t TakenCommands() const { return FTaken.load(std::memory_order_acquire); }

  void PostServerMessage(const std::string& text, std::int32_t msgId, std::int32_t soundId);
  std::unique_ptr<TSrvMsgRec> PopServerMessage();
  // A momentary count, read without the lock: what the poster sees is never less than what it
  // posted and nobody has popped since.
  std::int32_t ServerMessageCount() const;

  // Rod group positions by group number 1..5; any other number reads 0 and stores nothing.
  std::int32_t GetRodGroupPosition(std::uint8_t index) const;
  void SetRodGroupPosition(std::uint8_t index, std::int32_t value);

  // Control snapshot: written under BeginWrite, read under BeginRead.
  std::string StateText;
  TDateTime StepTime = 0;
  std::string CalculateTimeText;
  std::int64_t CalcTimeMs = 0;  // simulated ms; 64 bits never wrap in any run
  std::string RealTimeText;
  std::int32_t SimulationSpeed = 0;  // speed step 1..10; 0 until the first run
  std::string ReactorModeText;
  std::string TurbineModeText;
  std::uint8_t RodGroupCount = 0;
  std::uint8_t CurrentRodGroup = 0;
  std::array<std::uint8_t, 4> PumpsRunning{};  // coolant, feedwater, condensate, cooling water
  std::array<double, 16> RegulatorPosition{};  // per cent
  std::array<std::string, 16> RegulatorModeText;
  std::array<std::uint16_t, 2> StepControlStep{};  // spray, heaters
  std::array<std::string, 2> StepControlModeText;
  std::array<double, 2> SteamRegulatorPosition{};  // steam dump to condenser, turbine valve
  std::string SteamRegulatorModeText;

 private:
  TClock& FClock;
  std::mutex FPostLock;  // numbers and queues a command in one step; taken before the queue's
  std::atomic<std::uint64_t> FPosted{0};
  std::atomic<std::uint64_t> FTaken{0};
  std::array<std::int32_t, 5> RodGroupPosition{};
  TSyncObjectQueue<TSimCmdRec> CmdQueue;
  TSyncObjectQueue<TSrvMsgRec> MsgQueue;
};

}  // namespace vormel

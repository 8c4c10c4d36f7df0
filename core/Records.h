// The records that travel through the locked queues: an operator command for the simulator
// and a server message for the front end.
#pragma once

#include <cstdint>
#include <string>

#include "core/Types.h"

namespace vormel {

// Message and sound number that stand for "none".
inline constexpr std::int32_t kNoNumber = 999999;

struct TSimCmdRec {
  TDateTime Time = 0;           // local moment at which the command was queued
  std::uint16_t CommandId = 0;  // 10010, 10011, ... or a plant event code
  std::uint64_t Sequence = 0;   // 1 for the first command queued, 2 for the next, ...
};

struct TSrvMsgRec {
  TDateTime Time = 0;                // local moment at which the message was queued
  std::string Text;                  // free text; empty for a message given by number
  std::int32_t MsgId = kNoNumber;    // message number, or 999999 for free text
  std::int32_t SoundId = kNoNumber;  // sound number, or 999999 for none

  // The published form: "yyyymmdd hh:nn:ss.zzz", the message and sound numbers as at
  // least six zero-padded digits, then the text.
  std::string TextForm() const;
};

// n as at least six digits, zero-padded, with a leading minus sign when negative.
std::string SixDigits(std::int32_t n);

}  // namespace vormel

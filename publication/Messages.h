// The operator messages as a front end lists them: the message table in Czech, English and
// German with each message's class (which part of the control sends it), its priority and
// whether it is an alarm.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vormel {

struct TMessageInfo {
  std::int32_t Id;
  // protection, limitation-A .. limitation-D, automatic or information
  const char* Class;
  // 1 protection and limitation group D, 2 to 4 limitation groups A, B, C, 5 automatic
  // switches, 6 information
  int Priority;
  bool Alarm;  // priorities 1 to 4: the operator must acknowledge it
  std::string_view Cs;
  std::string_view En;
  std::string_view De;
};

// Every message of the table, by number.
std::vector<TMessageInfo> AllMessageInfos();

}  // namespace vormel

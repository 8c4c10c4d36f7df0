#include "publication/Messages.h"

#include <algorithm>

#include "control/Koordinator.h"
#include "control/LimitSystem.h"
#include "control/OchranyTG.h"
#include "resources/MessageTable.h"

namespace vormel {
namespace {

constexpr std::int32_t kLanguageStride = 10000;  // message n in language L has id n + 10000 L

struct TClass {
  const char* Name;
  int Priority;
};

constexpr TClass kProtection = {"protection", 1};
constexpr TClass kLimitation[4] = {
    {"limitation-A", 2}, {"limitation-B", 3}, {"limitation-C", 4}, {"limitation-D", 1}};
constexpr TClass kAutomatic = {"automatic", 5};
constexpr TClass kInformation = {"information", 6};
constexpr int kLowestAlarmPriority = 4;

// A message's class, from the limitation causes' groups, the protections and the automatics.
TClass ClassOf(std::int32_t id) {
  static const TLimitSystem causes;
  static const TOchranyTG protections;
  static const std::vector<int> automatics = AutomaticMessages();
  for (const TPrvoPricina& cause : causes.Causes) {
    if (cause.Id > lcHeader && kMsgLimitationHeader + cause.Id == id)
      return kLimitation[cause.Group];
  }
  for (const TPricina& protection : protections.Protections) {
    if (protection.Id > prNone && kMsgProtectionBase + protection.Id == id) return kProtection;
  }
  if (std::find(automatics.begin(), automatics.end(), id) != automatics.end()) return kAutomatic;
  return kInformation;
}

}  // namespace

std::vector<TMessageInfo> AllMessageInfos() {
  std::vector<TMessageInfo> messages;
  for (const TMessage& message : AllMessages()) {
    if (message.Id >= kLanguageStride) continue;
    const TClass messageClass = ClassOf(message.Id);
    messages.push_back({message.Id, messageClass.Name, messageClass.Priority,
                        messageClass.Priority <= kLowestAlarmPriority, message.Text,
                        FindMessage(message.Id + kLanguageStride),
                        FindMessage(message.Id + 2 * kLanguageStride)});
  }
  return messages;
}

}  // namespace vormel

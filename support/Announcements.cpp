#include "support/Announcements.h"

#include <utility>

#include "core/Records.h"
#include "resources/MessageTable.h"
#include "support/TextUtils.h"

namespace vormel {

std::string LoadResString(std::int32_t id) {
  return std::string(FindMessage(id).substr(0, 1023));
}

std::string SoundFileName(std::int32_t soundId, const std::string& folder) {
  return folder + "/CZ" + ZeroPad(std::to_string(soundId), 5) + ".WAV";
}

TAnnouncer::TAnnouncer(TControlIntf& controlIntf, TLogSink& log, TWavePlayer& player,
                       std::string soundFolder)
    : FControlIntf(controlIntf), FLog(log), FPlayer(player), FSoundFolder(std::move(soundFolder)) {}

void TAnnouncer::Announce(std::int32_t msgId, std::int32_t soundId) {
  FControlIntf.PostServerMessage("", msgId, soundId);
  FLog.WriteLog(MessageText(msgId));
  Speak(soundId);
}

void TAnnouncer::AnnounceText(const std::string& text, std::int32_t soundId) {
  FControlIntf.PostServerMessage(text, kNoNumber, soundId);
  FLog.WriteLog(text);
  Speak(soundId);
}

void TAnnouncer::AnnounceInfo(const std::string& text) {
  FControlIntf.PostServerMessage(text, kNoNumber, kNoNumber);
  FLog.WriteLog(text);
}

void TAnnouncer::Speak(std::int32_t soundId) {
  if (SoundsOn && soundId > 0) FPlayer.PlayWave(SoundFileName(soundId, FSoundFolder));
}

}  // namespace vormel

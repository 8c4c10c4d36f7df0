// Operator announcements: each queues a server message for the front end, writes its text
// to the run log and, when sounds are on, plays its spoken announcement to the end.
#pragma once

#include <cstdint>
#include <string>

#include "core/ControlIntf.h"
#include "support/LogFiles.h"
#include "support/WavePlayer.h"

namespace vormel {

// The text of resource id (message number + 10000 x language), at most 1023 characters;
// empty when the table has no such text.
std::string LoadResString(std::int32_t id);

// The file of sound number s in folder: folder + "/CZ" + s padded with zeros to five digits +
// ".WAV". The server's folder is "../WAV", relative to the current directory, when it exists.
std::string SoundFileName(std::int32_t soundId, const std::string& folder = "../WAV");

// What the simulation announces through; tests put a recorder in its place.
class TAnnouncements {
 public:
  virtual ~TAnnouncements() = default;

  // Message n by number, with sound s (played when s > 0).
  virtual void Announce(std::int32_t msgId, std::int32_t soundId) = 0;
  // Free text with sound s (played when s > 0).
  virtual void AnnounceText(const std::string& text, std::int32_t soundId) = 0;
  // Free text, never a sound.
  virtual void AnnounceInfo(const std::string& text) = 0;

  // The text of message n in Language; empty for an unknown number.
  std::string MessageText(std::int32_t n) const { return LoadResString(n + 10000 * Language); }

  bool SoundsOn = false;      // spoken announcements enabled (commands 10020 / 10021)
  std::uint8_t Language = 0;  // 0 Czech, 1 English, 2 German
};

// The server's announcer: message queue of the control interface, run log, wave playback.
class TAnnouncer final : public TAnnouncements {
 public:
  // soundFolder: where the wave files are (SoundFolder).
  TAnnouncer(TControlIntf& controlIntf, TLogSink& log, TWavePlayer& player,
             std::string soundFolder = "../WAV");

  void Announce(std::int32_t msgId, std::int32_t soundId) override;
  void AnnounceText(const std::string& text, std::int32_t soundId) override;
  void AnnounceInfo(const std::string& text) override;

 private:
  void Speak(std::int32_t soundId);

  TControlIntf& FControlIntf;
  TLogSink& FLog;
  TWavePlayer& FPlayer;
  const std::string FSoundFolder;
};

}  // namespace vormel

// Synchronous playback of a wave file. A missing file, an unreadable file or no sound
// device means no sound, without a report.
#pragma once

#include <string>

namespace vormel {

class TWavePlayer {
 public:
  virtual ~TWavePlayer() = default;
  // Plays the file to its end; true when it was played, false when there was nothing to play
  // or no device to play it on.
  virtual bool PlayWave(const std::string& fileName) = 0;
};

// libsndfile reads the file, ALSA's default device plays it.
class TAlsaWavePlayer final : public TWavePlayer {
 public:
  bool PlayWave(const std::string& fileName) override;
};

}  // namespace vormel

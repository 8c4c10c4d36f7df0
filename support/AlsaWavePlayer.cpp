#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/WavePlayer.h"

namespace vormel {
namespace {

struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};

// ALSA reports its errors on standard error by default; a server without a sound card
// should stay quiet.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool TAlsaWavePlayer::PlayWave(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;

  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(fileName.c_str(), SFM_READ, &info));
  if (!file || info.channels <= 0 || info.samplerate <= 0) return false;

  snd_lib_error_set_handler(SilentAlsaErrors);
  snd_pcm_t* rawPcm = nullptr;
  if (snd_pcm_open(&rawPcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  std::unique_ptr<snd_pcm_t, PcmCloser> pcm(rawPcm);
  if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(info.channels),
                         static_cast<unsigned>(info.samplerate), 1, 500000) < 0) {
    return false;
  }

  constexpr sf_count_t kFrames = 4096;
  std::vector<short> buffer(static_cast<std::size_t>(kFrames * info.channels));
  sf_count_t read = 0;
  while ((read = sf_readf_short(file.get(), buffer.data(), kFrames)) > 0) {
    const short* data = buffer.data();
    while (read > 0) {
      snd_pcm_sframes_t written =
          snd_pcm_writei(pcm.get(), data, static_cast<snd_pcm_uframes_t>(read));
      if (written < 0) written = snd_pcm_recover(pcm.get(), static_cast<int>(written), 1);
      if (written < 0) return false;
      data += written * info.channels;
      read -= written;
    }
  }
  snd_pcm_drain(pcm.get());
  return true;
}

}  // namespace vormel

#include "mp3info/audio_labels.h"

#include "mp3info/mpeg/mpeg_header.h"

namespace mp3info {

void LabelContainerAudio(AudioFacts& audio) {
  // A bitrate of 0 would take MPEG's free-format label; no container means that by it.
  audio.BitrateIndex = audio.BitrateKbps > 0 ? Mpeg1Layer3BitrateIndex(audio.BitrateKbps) : -1;
  audio.SamplingIndex = audio.SamplingRateHz > 0 ? Mpeg1SamplingIndex(audio.SamplingRateHz) : -1;
  constexpr std::int32_t kStereo = 0;
  audio.ChannelMode = audio.Channels == 1 ? kSingleChannel : audio.Channels == 2 ? kStereo : -1;
}

}  // namespace mp3info

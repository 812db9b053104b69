#include "mp3info/file_info.h"

#include "mp3info/play_time.h"
#include "mp3info/track_number.h"

namespace mp3info {

TMp3FileInfo AssembleFileInfo(const TagTexts& tags, const std::optional<AudioFacts>& audio,
                              const settings::TMp3Settings& settings) {
  TMp3FileInfo info;
  static_cast<TagTexts&>(info) = tags;
  info.Track = PadTrackNumber(tags.Track, settings.TrackOption);
  if (audio) {
    const bool vbr = settings.FullRead ? audio->Vbr : audio->HasXing;
    info.BitrateIndex = vbr && settings.ShowVbrAsBitrate
                            ? static_cast<std::int32_t>(settings::kVbrBitrateLabel)
                            : audio->BitrateIndex;
    info.SamplingIndex = audio->SamplingIndex;
    if (settings.FullRead) {
      if (info.BitrateIndex < 0 && audio->BitrateKbps > 0) {
        info.BitrateText = std::to_string(audio->BitrateKbps);
      }
      if (info.SamplingIndex < 0 && audio->SamplingRateHz > 0) {
        info.SamplingText = std::to_string(audio->SamplingRateHz);
      }
    }
    info.VbrFlag = vbr ? 1 : 0;
    info.ChannelMode = audio->ChannelMode;
    info.PlayTime = FormatPlayTime(audio->Seconds, settings.TimeFormat, settings.TimeSeparator);
  }
  return info;
}

}  // namespace mp3info

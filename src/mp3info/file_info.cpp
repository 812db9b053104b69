/*
 * Turns what a reading found into the record the answers show, applying the user's settings. When
 * there are no audio facts, only the tag texts are set and every audio field keeps its default.
 */
#include "mp3info/file_info.h"

#include "mp3info/play_time.h"
#include "mp3info/track_number.h"

namespace mp3info {

TMp3FileInfo AssembleFileInfo(const FileFacts& facts, const settings::TMp3Settings& settings) {
  TMp3FileInfo info;
  // Copies all six tag texts through the base class. The track text is then replaced by its padded
  // form.
  static_cast<TagTexts&>(info) = facts.Tags;
  info.Track = PadTrackNumber(facts.Tags.Track, settings.TrackOption);
  if (const std::optional<AudioFacts>& audio = facts.Audio) {
    info.BitrateIndex = audio->Vbr && settings.ShowVbrAsBitrate
                            ? static_cast<std::int32_t>(settings::kVbrBitrateLabel)
                            : audio->BitrateIndex;
    info.SamplingIndex = audio->SamplingIndex;
    // The number is kept as text only where no label applies and the value is known. For example,
    // index -1 at 320 kbps gives "320", while a bitrate of 0 or -1 gives no text.
    if (info.BitrateIndex < 0 && audio->BitrateKbps > 0) {
      info.BitrateText = std::to_string(audio->BitrateKbps);
    }
    if (info.SamplingIndex < 0 && audio->SamplingRateHz > 0) {
      info.SamplingText = std::to_string(audio->SamplingRateHz);
    }
    info.VbrFlag = audio->Vbr ? 1 : 0;
    info.ChannelMode = audio->ChannelMode;
    if (info.ChannelMode < 0 && audio->Channels > 0) {
      info.ChannelText = std::to_string(audio->Channels);
    }
    // A Seconds of -1 is passed through as it is; FormatPlayTime decides how an unknown time is
    // shown.
    info.PlayTime = FormatPlayTime(audio->Seconds, settings.TimeFormat, settings.TimeSeparator);
  }
  return info;
}

}  // namespace mp3info

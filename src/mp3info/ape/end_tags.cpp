/*
 * Serves the Monkey's Audio, WavPack and Musepack readers: ReadEndTags merges APEv2 texts with
 * ID3v1 fallbacks, and FamilyAudio turns a rate and sample count into play time and an average
 * bitrate over the bytes before the end tags.
 */
#include "mp3info/ape/end_tags.h"

#include "mp3info/ape/apev2_tag.h"
#include "mp3info/common/clamp.h"
#include "mp3info/common/milliseconds.h"
#include "mp3info/id3/genre_names.h"
#include "mp3info/id3/id3v1.h"
#include "mp3info/mpeg/audio_end.h"

namespace mp3info {

TagTexts ReadEndTags(fileio::RandomAccessFile& file) {
  TagTexts texts = ReadApev2Tag(file);
  const TagTexts v1 = ReadId3v1Tag(file, PlayersGenreName);
  for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                      &TagTexts::Track, &TagTexts::Genre}) {
    // A non-empty APEv2 item wins; ID3v1 only fills fields the APEv2 tag left empty.
    if ((texts.*member).empty()) texts.*member = v1.*member;
  }
  return texts;
}

namespace {

// `bytes` over the time of `samples` at `rate` Hz in whole kbps, truncated.
std::int32_t average_kbps(std::uint64_t bytes, std::uint64_t samples, std::uint32_t rate) {
  // No samples means no time to divide by, so -1.
  if (samples == 0) return -1;
  const double kbps =
      static_cast<double>(bytes) * 8.0 * rate / static_cast<double>(samples) / 1000.0;
  // Saturates rather than overflowing; e.g. 4,000,000 bytes over 441,000 samples at 44100 Hz gives
  // 3200 kbps.
  return kbps >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(kbps);
}

}  // namespace

AudioFacts FamilyAudio(fileio::RandomAccessFile& file, std::string_view format,
                       std::int32_t channels, std::uint32_t rate,
                       std::optional<std::uint64_t> samples) {
  AudioFacts audio;
  audio.Format = format;
  audio.Codec = format;
  audio.Vbr = true;
  audio.Channels = channels;
  // Without a rate, neither the time nor the bitrate can be found.
  if (rate == 0) return audio;
  audio.SamplingRateHz = ClampToInt32(rate);
  if (!samples) return audio;
  SetPlayTime(audio, *samples, rate);
  if (const auto length = file.size()) {
    audio.BitrateKbps = average_kbps(FindAudioEnd(file, *length, 0), *samples, rate);
  }
  return audio;
}

}  // namespace mp3info

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/common/facts.h"

namespace mp3info {

// The bytes of a FLAC STREAMINFO block's body.
constexpr std::size_t kStreamInfoSize = 34;

// What FLAC's STREAMINFO block tells of the audio, in FLAC files and in Ogg FLAC alike.
struct StreamInfo {
  std::int32_t SamplingRateHz = 0;
  std::int32_t Channels = 0;
  std::uint64_t TotalSamples = 0;  // 0: not known
};

// The block's body (kStreamInfoSize bytes); nullopt when too short or its rate is 0, which
// no audio has.
std::optional<StreamInfo> ParseStreamInfo(std::string_view body);

// Whole kbps of `audio_bytes` over `seconds`, truncated as the peers do it (whole bits per
// second first); -1 when either is not known.
std::int32_t AverageKbps(std::uint64_t audio_bytes, double seconds);

// The audio facts every Xiph format shares: a variable bitrate (lossless, Vorbis and Opus
// alike), the time truncated to whole seconds (-1 when not known); the caller adds the
// milliseconds from the samples it counted.
AudioFacts XiphAudio(std::string_view format, std::string_view codec, double seconds);

}  // namespace mp3info

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/common/facts.h"
#include "mp3info/xiph/file_window.h"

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

// The time of `samples` at `rate_hz` in seconds; -1 when the count is not known.
double SecondsOf(std::optional<std::uint64_t> samples, std::uint32_t rate_hz);

// The average after the headers, at `audio_start`, to the file's end; -1 when either is not
// known.
std::int32_t AverageKbpsAfter(const FileWindow& window, std::optional<std::uint64_t> audio_start,
                              double seconds);

// The audio facts every Xiph format shares: a variable bitrate (lossless, Vorbis and Opus
// alike), the time of `samples` at `rate_hz` truncated to whole seconds and to milliseconds
// (-1 when the count is not known).
AudioFacts XiphAudio(std::string_view format, std::string_view codec,
                     std::optional<std::uint64_t> samples, std::uint32_t rate_hz);

}  // namespace mp3info

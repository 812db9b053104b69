#include "mp3info/asf/asf_audio.h"

#include "mp3info/asf/asf_guids.h"
#include "mp3info/common/byte_order.h"
#include "mp3info/common/clamp.h"
#include "mp3info/common/milliseconds.h"

namespace mp3info {
namespace {

// File Properties payload: play duration (100 ns units), send duration, preroll (ms), flags.
constexpr std::size_t kPlayDurationAt = 40;
constexpr std::size_t kPrerollAt = 56;
constexpr std::size_t kFlagsAt = 64;
constexpr std::size_t kFilePropertiesNeeded = 68;
constexpr std::uint32_t kBroadcastFlag = 0x1;
constexpr std::uint64_t kHundredNanosecondsPerSecond = 10'000'000;
constexpr std::uint64_t kHundredNanosecondsPerMillisecond = 10'000;

// Stream Properties payload: stream type, error correction type, time offset, two lengths,
// flags, reserved, then the type-specific data: for audio a WAVEFORMATEX (format tag,
// channels, samples per second, average bytes per second, ...).
constexpr std::size_t kFormatAt = 54;
constexpr std::size_t kFormatNeeded = 14;  // up to the block alignment

std::int32_t known_or_unknown(std::uint32_t value) { return value == 0 ? -1 : ClampToInt32(value); }

}  // namespace

std::optional<PlayTime> ReadPlayTime(HeaderWindow& header, const AsfObject& properties) {
  if (properties.PayloadEnd - properties.PayloadBegin < kFilePropertiesNeeded) return std::nullopt;
  const std::string_view bytes = header.bytes(properties.PayloadBegin, kFilePropertiesNeeded);
  if (bytes.size() != kFilePropertiesNeeded) return std::nullopt;
  if (ReadLe32(bytes.substr(kFlagsAt)) & kBroadcastFlag) return std::nullopt;
  const std::uint64_t duration = ReadLe64(bytes.substr(kPlayDurationAt));
  const std::uint64_t preroll = ReadLe64(bytes.substr(kPrerollAt));
  // The preroll offsets the duration; a file whose preroll exceeds it plays for no time.
  const std::uint64_t preroll_units = preroll > duration / kHundredNanosecondsPerMillisecond
                                          ? duration
                                          : preroll * kHundredNanosecondsPerMillisecond;
  const std::uint64_t played = duration - preroll_units;
  return PlayTime{
      .Seconds = ClampToInt32(static_cast<std::int64_t>(played / kHundredNanosecondsPerSecond)),
      .Milliseconds = MillisecondsOf(played, kHundredNanosecondsPerSecond)};
}

std::optional<AudioFacts> ReadAudioStream(HeaderWindow& header, const AsfObject& stream) {
  constexpr std::size_t kNeeded = kFormatAt + kFormatNeeded;
  if (stream.PayloadEnd - stream.PayloadBegin < kNeeded) return std::nullopt;
  const std::string_view bytes = header.bytes(stream.PayloadBegin, kNeeded);
  if (bytes.size() != kNeeded || !(kAudioMedia == bytes.substr(0, kGuidSize))) {
    return std::nullopt;
  }
  const std::string_view format = bytes.substr(kFormatAt);
  AudioFacts audio;
  audio.Format = "asf";
  audio.Codec = CodecOfFormatTag(ReadLe16(format));
  audio.Channels = known_or_unknown(ReadLe16(format.substr(2)));
  audio.SamplingRateHz = known_or_unknown(ReadLe32(format.substr(4)));
  const std::uint64_t bytes_per_second = ReadLe32(format.substr(8));
  audio.BitrateKbps = bytes_per_second == 0 ? -1 : ClampToInt32(bytes_per_second * 8 / 1000);
  audio.Vbr = ReadLe16(format) == kWmaLosslessFormatTag;
  audio.Seconds = -1;
  return audio;
}

std::string_view CodecOfFormatTag(std::uint16_t format_tag) {
  switch (format_tag) {
    case 0x000A:  // WMA Voice
    case 0x0160:  // WMA version 1
    case 0x0161:  // WMA version 2 (7, 8, 9 Standard)
    case 0x0162:  // WMA Professional
    case kWmaLosslessFormatTag:
      return "wma";
    case 0x0055:
      return "mp3";
    case 0x0001:
      return "pcm";
    default:
      return {};
  }
}

}  // namespace mp3info

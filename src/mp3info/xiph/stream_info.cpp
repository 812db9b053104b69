/*
 * Holds helpers shared by the FLAC and Ogg readers. ParseStreamInfo unpacks rate, channels and
 * total samples from a STREAMINFO body. SecondsOf and AverageKbps turn counts into seconds and
 * kbit/s. AverageKbpsAfter measures from audio start to a known file end. XiphAudio fills the
 * common AudioFacts fields. A negative seconds value stands for an unknown length and yields a
 * bitrate of -1.
 */
#include "mp3info/xiph/stream_info.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/clamp.h"
#include "mp3info/common/milliseconds.h"

namespace mp3info {

std::optional<StreamInfo> ParseStreamInfo(std::string_view body) {
  if (body.size() < kStreamInfoSize) return std::nullopt;
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(body[i])};
  };
  StreamInfo info;
  // After two block sizes and two frame sizes: 20 bits of rate, 3 of channels less one, 5 of
  // bits per sample less one, 36 of total samples.
  info.SamplingRateHz = static_cast<std::int32_t>(byte(10) << 12 | byte(11) << 4 | byte(12) >> 4);
  info.Channels = static_cast<std::int32_t>((byte(12) >> 1 & 7) + 1);
  // The low four bits of byte 13 are the top of the 36-bit count. For example, 0x01 there with
  // bytes 14 to 17 all zero gives 2^32 samples.
  info.TotalSamples = std::uint64_t{byte(13) & 0x0F} << 32 | ReadBe32(body.substr(14));
  if (info.SamplingRateHz == 0) return std::nullopt;
  return info;
}

std::int32_t AverageKbps(std::uint64_t audio_bytes, double seconds) {
  // The negated test also turns a NaN into -1.
  if (!(seconds > 0)) return -1;
  const double bits_per_second = static_cast<double>(audio_bytes) * 8 / seconds;
  // Past what 64 bits hold, the clamp's answer all the same.
  if (bits_per_second >= 9.2e18) return ClampToInt32(std::numeric_limits<std::int64_t>::max());
  // For example, 1,000,000 bytes over 10 s is 800,000 bits per second, which gives 800.
  return ClampToInt32(static_cast<std::int64_t>(bits_per_second) / 1000);
}

double SecondsOf(std::optional<std::uint64_t> samples, std::uint32_t rate_hz) {
  return samples ? static_cast<double>(*samples) / rate_hz : -1;
}

std::int32_t AverageKbpsAfter(const FileWindow& window, std::optional<std::uint64_t> audio_start,
                              double seconds) {
  if (!audio_start || !window.size_known() || *audio_start > window.file_size()) return -1;
  return AverageKbps(window.file_size() - *audio_start, seconds);
}

AudioFacts XiphAudio(std::string_view format, std::string_view codec,
                     std::optional<std::uint64_t> samples, std::uint32_t rate_hz) {
  AudioFacts audio;
  audio.Format = format;
  audio.Codec = codec;
  audio.Vbr = true;
  if (samples) {
    const double seconds = SecondsOf(samples, rate_hz);
    // The cap keeps the double-to-int64 cast in range before the int32 clamp.
    audio.Seconds = ClampToInt32(static_cast<std::int64_t>(std::min(seconds, 9.2e18)));
    audio.Milliseconds = MillisecondsOf(*samples, rate_hz);
  }
  return audio;
}

}  // namespace mp3info

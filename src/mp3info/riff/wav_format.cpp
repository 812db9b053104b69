/*
 * Decodes a WAVE fmt chunk into a WavFormat and turns it into audio facts, together with the data
 * and fact sizes gathered by a chunk walk. The codec table sorts format tags into two groups:
 * those whose bitrate and time follow from rate, channels and sample size, and the rest, which are
 * measured by the average byte rate or a fact sample count.
 */
#include "mp3info/riff/wav_format.h"

#include <array>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/milliseconds.h"

namespace mp3info {
namespace {

std::uint16_t read_le16(std::string_view bytes) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                    static_cast<unsigned char>(bytes[1]) << 8);
}

// WAVE_FORMAT_EXTENSIBLE: the real format tag sits in the sub-format GUID.
constexpr std::uint16_t kExtensible = 0xFFFE;
// Where WAVE_FORMAT_EXTENSIBLE's sub-format GUID starts; its first two bytes are a format tag.
constexpr std::size_t kSubFormatOffset = 24;

struct CodecOfTag {
  std::uint16_t Tag;
  std::string_view Codec;
  bool Pcm;  // samples of BitsPerSample each, one per channel a block
};

// A tag missing from this table leaves the codec unset and is handled as not PCM.
constexpr std::array<CodecOfTag, 10> kCodecs = {{
    {0x0001, "pcm", true},
    {0x0003, "pcm", true},  // IEEE float
    {0x0006, "alaw", true},
    {0x0007, "mulaw", true},
    {0x0002, "adpcm_ms", false},
    {0x0011, "adpcm_ima", false},
    {0x0050, "mp2", false},
    {0x0055, "mp3", false},
    {0x2000, "ac3", false},
    {0x0161, "wma", false},
}};

const CodecOfTag* codec_of(std::uint16_t tag) {
  for (const CodecOfTag& codec : kCodecs) {
    if (codec.Tag == tag) return &codec;
  }
  return nullptr;
}

std::int32_t whole_kbps(std::uint64_t bits_per_second) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(bits_per_second / 1000, INT32_MAX));
}

}  // namespace

std::optional<WavFormat> ParseWavFormat(std::string_view data) {
  // Fields by offset: tag at 0, channels at 2, rate at 4, average bytes per second at 8, block
  // align at 12, bits per sample at 14.
  if (data.size() < 16) return std::nullopt;
  WavFormat format{.Tag = read_le16(data),
                   .Channels = read_le16(data.substr(2)),
                   .SamplingRateHz = ReadLe32(data.substr(4)),
                   .AverageBytesPerSecond = ReadLe32(data.substr(8)),
                   .BlockAlign = read_le16(data.substr(12)),
                   .BitsPerSample = read_le16(data.substr(14))};
  // For example, tag 0xFFFE with a GUID starting with bytes 01 00 becomes tag 1, which is pcm; a
  // chunk too short for the GUID keeps 0xFFFE, which matches no entry.
  if (format.Tag == kExtensible && data.size() >= kSubFormatOffset + 2) {
    format.Tag = read_le16(data.substr(kSubFormatOffset));
  }
  return format;
}

AudioFacts WavAudioFacts(const WavFormat& format, const WavAudioSizes& sizes) {
  AudioFacts audio;
  audio.Format = "wav";
  const CodecOfTag* codec = codec_of(format.Tag);
  if (codec != nullptr) audio.Codec = codec->Codec;
  const bool pcm = codec != nullptr && codec->Pcm;
  // The rate is stored only when it fits int32, but the raw rate still drives the bitrate and time
  // below.
  if (format.SamplingRateHz > 0 && format.SamplingRateHz <= INT32_MAX) {
    audio.SamplingRateHz = static_cast<std::int32_t>(format.SamplingRateHz);
  }
  if (format.Channels > 0) audio.Channels = static_cast<std::int32_t>(format.Channels);

  const std::uint64_t rate = format.SamplingRateHz;
  if (pcm) {
    if (rate > 0 && format.BitsPerSample > 0 && format.Channels > 0) {
      audio.BitrateKbps = whole_kbps(rate * format.Channels * format.BitsPerSample);
    }
  } else if (format.AverageBytesPerSecond > 0) {
    // The stated average gives the bitrate here: 16,000 bytes a second give 128 kbps.
    audio.BitrateKbps = whole_kbps(std::uint64_t{format.AverageBytesPerSecond} * 8);
  }

  // The time as units (whole sample frames, samples or bytes) over their rate.
  std::uint64_t units = 0, per_second = 0;
  // PCM time counts whole blocks: 1,764,000 data bytes with a block align of 4 are 441,000 frames,
  // which is 10 seconds at 44100 Hz.
  if (pcm && sizes.HasData && format.BlockAlign > 0 && rate > 0) {
    units = sizes.DataBytes / format.BlockAlign;
    per_second = rate;
  } else if (!pcm && sizes.FactSamples && rate > 0) {
    units = *sizes.FactSamples;
    per_second = rate;
  } else if (!pcm && sizes.HasData && format.AverageBytesPerSecond > 0) {
    units = sizes.DataBytes;
    per_second = format.AverageBytesPerSecond;
  }
  // When none of the cases above applies, no play time is set.
  if (per_second > 0) SetPlayTime(audio, units, per_second);
  return audio;
}

}  // namespace mp3info

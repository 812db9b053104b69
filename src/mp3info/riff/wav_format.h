#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/common/facts.h"

namespace mp3info {

// What a WAV file's `fmt ` chunk states.
struct WavFormat {
  // The format tag; for WAVE_FORMAT_EXTENSIBLE, the sub-format's.
  std::uint16_t Tag = 0;
  std::uint32_t Channels = 0;
  std::uint32_t SamplingRateHz = 0;
  std::uint32_t AverageBytesPerSecond = 0;
  std::uint32_t BlockAlign = 0;
  std::uint32_t BitsPerSample = 0;
};

// The bytes of a `fmt ` chunk that ParseWavFormat looks at: the 16 of every format and, for
// WAVE_FORMAT_EXTENSIBLE, its size, valid bits, channel mask and the sub-format's tag.
constexpr std::size_t kWavFormatReadSize = 26;

// nullopt when `data` is shorter than the 16 bytes every format has.
std::optional<WavFormat> ParseWavFormat(std::string_view data);

// The sizes the rest of the file gives for the audio.
struct WavAudioSizes {
  std::uint64_t DataBytes = 0;  // of the `data` chunk that the file holds
  bool HasData = false;
  std::optional<std::uint64_t> FactSamples;  // the `fact` chunk's sample count (per channel)
};

// The audio facts of a WAV file: PCM (integer, float, A-law, mu-law) times its data by the block
// size and rates its bits by sample, channel and second; any other codec is timed by its `fact`
// sample count, else by the stated average bytes per second, which also gives its bitrate.
AudioFacts WavAudioFacts(const WavFormat& format, const WavAudioSizes& sizes);

}  // namespace mp3info

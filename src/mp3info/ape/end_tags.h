#pragma once

// What Monkey's Audio, WavPack and Musepack files share: their tags at the end, and an average
// bitrate over the audio bytes before them.

#include <cstdint>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// The APEv2 tag's texts, each item it leaves empty taken from an ID3v1 tag at the end, as the
// players rank them.
TagTexts ReadEndTags(fileio::RandomAccessFile& file);

// The bytes from `audio_start` to the tags at the end of a file of `length` bytes.
std::uint64_t AudioBytes(fileio::RandomAccessFile& file, std::uint64_t length,
                         std::uint64_t audio_start);

// Whole seconds of `samples` at `rate` Hz, truncated; `rate` is not 0.
std::int32_t WholeSeconds(std::uint64_t samples, std::uint32_t rate);

// `bytes` over the time of `samples` at `rate` Hz in whole kbps, truncated; -1 without samples.
std::int32_t AverageKbps(std::uint64_t bytes, std::uint64_t samples, std::uint32_t rate);

}  // namespace mp3info

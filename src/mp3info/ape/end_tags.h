#pragma once

// What Monkey's Audio, WavPack and Musepack files share: their tags at the end, and an average
// bitrate over the audio bytes before them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// The APEv2 tag's texts, each item it leaves empty taken from an ID3v1 tag at the end, as the
// players rank them.
TagTexts ReadEndTags(fileio::RandomAccessFile& file);

// The audio facts of a format of the family: `format` names the container and the codec;
// lossless and Musepack audio are VBR. The time of `samples` (nullopt where the file does not
// say) at `rate` Hz (0 where not known), truncated, in seconds and in milliseconds; the bitrate the
// bytes from the file's start to the tags at its end over that time, in whole kbps, truncated.
// `channels` -1 where not known.
AudioFacts FamilyAudio(fileio::RandomAccessFile& file, std::string_view format,
                       std::int32_t channels, std::uint32_t rate,
                       std::optional<std::uint64_t> samples);

}  // namespace mp3info

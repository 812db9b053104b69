#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/mp4/mp4_box.h"

namespace mp3info {

// What the first sample entry of an audio track's stsd says of its stream.
struct Mp4SampleEntry {
  std::string_view Codec;  // "aac", "alac", ...; empty for a kind we do not name
  std::int32_t SamplingRateHz = -1;
  std::int32_t Channels = -1;
  // Bits per second as the entry states them (esds for AAC, the magic cookie's average for
  // ALAC); 0 where it states none.
  std::uint32_t AverageBitrate = 0;
  std::uint32_t MaxBitrate = 0;
};

// The first entry of `stsd`; nullopt where the box holds none.
std::optional<Mp4SampleEntry> ReadMp4SampleEntry(Mp4Source& source, const Mp4Box& stsd);

}  // namespace mp3info

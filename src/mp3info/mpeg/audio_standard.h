#pragma once

#include <cstdint>
#include <optional>

#include "fileio/file_system.h"
#include "mp3info/mpeg/mpeg_header.h"

namespace mp3info {

// What the first frame header, and a Xing header in that frame, say. ReadAudioHeader fills
// the first five members and leaves the rest as they are here; ReadAudioFull (audio_full.h)
// fills them all, with the meanings it gives.
struct AudioFacts {
  std::int32_t BitrateIndex = -1;   // the header's 4-bit field, 0 to 15
  std::int32_t SamplingIndex = -1;  // 0 to 3
  std::int32_t ChannelMode = -1;    // 0 to 3
  bool HasXing = false;
  std::int32_t Seconds = -1;  // the playing time; -1 when it cannot be worked out

  std::int32_t BitrateKbps = -1;
  std::int32_t SamplingRateHz = -1;
  bool Vbr = false;
  std::optional<MpegVersion> Version;
  std::int32_t Layer = -1;
  std::optional<std::uint64_t> FirstFrameOffset;

  bool operator==(const AudioFacts&) const = default;
};

// Examines the frame header at `audio_offset`; nullopt unless it is MPEG-1 Layer III.
std::optional<AudioFacts> ReadAudioHeader(fileio::RandomAccessFile& file,
                                          std::uint64_t audio_offset);

}  // namespace mp3info

#pragma once

// The standard reading of a file's audio: the one frame header at the audio offset, MPEG-1
// Layer III only, and a Xing header in that frame.

#include <cstdint>
#include <optional>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Examines the frame header at `audio_offset`; nullopt unless it is MPEG-1 Layer III. Its
// bitrate and sampling fields are taken whatever they hold, 15 and 3 included (no kbps or Hz
// behind them). What the facts hold:
//   BitrateIndex, SamplingIndex, ChannelMode   the header's fields
//   BitrateKbps, SamplingRateHz                the MPEG-1 Layer III tables' values for them
//   Vbr, VbrHeader   a Xing header (its tag, flags and frame count there to read) after the
//                    side information, or where the CRC is not counted; Info and VBRI are
//                    not looked for
//   Seconds          under a Xing header, its frame count times 1152 over the sampling rate;
//                    else the bytes from the audio offset to the end, less an ID3v1 tag, x 8
//                    over the bitrate; -1 without a frame count, bitrate or sampling rate
//   Milliseconds     the same time in milliseconds
//   Version, Layer, FirstFrameOffset   MPEG-1, 3, `audio_offset`
std::optional<AudioFacts> ReadAudioHeader(fileio::RandomAccessFile& file,
                                          std::uint64_t audio_offset);

}  // namespace mp3info

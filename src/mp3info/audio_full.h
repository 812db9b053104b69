#pragma once

// The full reading of a file's audio: any MPEG version and layer, the first frame found near
// the audio offset, Xing, Info and VBRI headers, the tags at the end left out of the audio.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "fileio/file_system.h"
#include "mp3info/audio_header.h"

namespace mp3info {

// How far past the audio offset a first frame is looked for, in bytes: room for padding, junk
// or a second tag, while a file of no audio costs a bounded read.
inline constexpr std::size_t kSyncWindowSize = 64 * 1024;

// The first frame is the first position from `audio_offset` on, within kSyncWindowSize bytes,
// whose header is valid and whose frame ends where the next header of the same stream begins,
// or exactly at the end of the audio or of the file. At `audio_offset` itself a header whose
// frame end cannot be checked (free format, a file cut inside the frame) is taken as it is.
// nullopt when there is none. What the facts hold:
//   BitrateIndex   the index of BitrateKbps in the MPEG-1 Layer III table (0 free format,
//                  1 to 14), -1 when that table does not hold the value
//   SamplingIndex  the index of SamplingRateHz in the MPEG-1 table (0 to 2), else -1
//   ChannelMode    the header's mode, 0 to 3
//   HasXing        a "Xing" header was found ("Info" and "VBRI" do not set it)
//   Seconds        whole seconds, truncated: a Xing, Info or VBRI frame count times the
//                  samples per frame, less a LAME tag's encoder delay and padding, over the
//                  sampling rate; without a count the audio bytes (first frame to the end,
//                  less ID3v1, APEv2 and Lyrics3 at the end) x 8 over the header's bitrate;
//                  -1 when neither can be had (free format without a count, size unknown)
//   BitrateKbps    CBR (Info included): the header's bitrate, 0 for free format; VBR: the
//                  average, rounded to whole kbps, of the header's byte count (else the audio
//                  bytes) x 8 over the time the frame count gives before the LAME delay and
//                  padding are taken off; -1 when a VBR header has no frame count or zero
//   SamplingRateHz the header's rate in Hz
//   Vbr            a Xing or VBRI header was found
//   Version, Layer the first frame's MPEG version and layer (1 to 3)
//   FirstFrameOffset where the first frame was found
std::optional<AudioFacts> ReadAudioFull(fileio::RandomAccessFile& file, std::uint64_t audio_offset);

}  // namespace mp3info

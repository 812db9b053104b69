#pragma once

// The full reading of a file's audio: any MPEG version and layer, the first frame found near
// the audio offset, Xing, Info and VBRI headers checked against the file, a bounded run of
// frames where they are missing or cannot be true, the tags at the end left out of the audio.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"
#include "mp3info/mpeg/frame_run.h"

namespace mp3info {

// How far past the audio offset a first frame is looked for, in bytes: room for padding, junk
// or a second tag, while a file of no audio costs a bounded read.
inline constexpr std::size_t kSyncWindowSize = 64 * 1024;

// The first frame is the first position from `audio_offset` on, within kSyncWindowSize bytes,
// whose header is valid and whose frame ends where the next header of the same stream begins,
// or exactly at the end of the audio or of the file. At `audio_offset` itself a header whose
// frame end cannot be checked (free format, a file cut inside the frame) is taken as it is.
// nullopt when there is none.
// A Xing, Info or VBRI header in the first frame is used when it has a frame count that the
// file can hold: its byte count within a few of the longest frames of the audio's bytes (first
// frame to the end, less ID3v1, APEv2 and Lyrics3 at the end), and its frames, each between
// the shortest and the longest frame of the stream's table, holding its bytes. Otherwise
// (none, or one a joined, cut or damaged file cannot be true of) the facts are estimated from
// a run of frames after the header's frame, each confirmed by the next, up to kFrameRunSize
// bytes; the frame after a used header's is confirmed the same way. A free-format frame's
// length is the distance from the first frame to the next header, confirmed by the one after.
// What the facts hold:
//   BitrateIndex   the index of BitrateKbps in the MPEG-1 Layer III table (0 free format,
//                  1 to 14), -1 when that table does not hold the value
//   SamplingIndex  the index of SamplingRateHz in the MPEG-1 table (0 to 2), else -1
//   ChannelMode    the header's mode, 0 to 3
//   VbrHeader      the Xing, Info or VBRI header found in the first frame, used or not
//   Seconds        whole seconds, truncated: a used header's frame count times the samples per
//                  frame, less a LAME tag's encoder delay and padding, over the sampling rate;
//                  else the audio bytes x 8 over the run's one bitrate, or, when its bitrates
//                  vary or are free format, the audio bytes over the run's average frame length
//                  times its duration; -1 when neither can be had (nothing confirmed in free
//                  format, size unknown)
//   Milliseconds   the same time in milliseconds, truncated
//   BitrateKbps    0 for free format. A used header of constant frames (Info, or a Xing or
//                  VBRI whose bytes over its frames are the length of the frame after it):
//                  that frame's bitrate, else Info's byte count over its time, else the
//                  header's own; of varying frames: the average, rounded to whole kbps, of its
//                  byte count (else the audio bytes), less its own frame, x 8 over the time its
//                  frame count gives before the LAME delay and padding are taken off, -1 when
//                  the count is 0. Without a used header: the run's one bitrate, or its average
//                  when they vary; when not one frame is confirmed, the first header's (-1
//                  under a Xing or VBRI header)
//   SamplingRateHz the header's rate in Hz
//   Vbr            a used Xing or VBRI header over frames of varying length, or a run of
//                  frames whose bitrates vary (a Xing or VBRI header when nothing is confirmed)
//   Version, Layer the first frame's MPEG version and layer (1 to 3)
//   FirstFrameOffset where the first frame was found
std::optional<AudioFacts> ReadAudioFull(fileio::RandomAccessFile& file, std::uint64_t audio_offset);

}  // namespace mp3info

#pragma once

// Frames of one stream walked one after another from a given frame: what a bounded stretch of
// the audio says of the whole where no header says it, or where its header cannot be true. The
// full reading's; the standard reading looks at one frame header only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/mpeg/mpeg_header.h"

namespace mp3info {

// How far a run of frames reads from where it starts: enough frames to tell a variable bitrate
// from a constant one and to average it, at a bounded cost whatever the file claims.
inline constexpr std::size_t kFrameRunSize = 64 * 1024;
// A walk reads ahead in pieces of this size: a run costs a few reads, and little memory.
inline constexpr std::size_t kAudioWindowReadSize = 16 * 1024;

// The bytes of the audio as a walk forward meets them: first those a search has already read,
// then pieces read from the file.
class AudioWindow {
 public:
  // `held` holds the file's bytes from `held_at` on.
  AudioWindow(fileio::RandomAccessFile& file, std::uint64_t held_at, std::string_view held);

  // The kMpegHeaderSize bytes at `at`; nullptr when they do not lie wholly before `limit` or
  // cannot be read. Reads nothing at or past `limit`, so an answer does not depend on how much
  // was held.
  const unsigned char* header_at(std::uint64_t at, std::uint64_t limit);

  // Up to `size` bytes of the file at `at`, read past what is held; how many were read.
  std::size_t read_at(std::uint64_t at, unsigned char* out, std::size_t size);

 private:
  fileio::RandomAccessFile& file_;
  std::uint64_t held_at_;
  std::string_view held_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::uint64_t read_at_ = 0;
  std::size_t read_length_ = 0;
  std::optional<std::uint64_t> end_;  // where a read came short
};

// Where a run may go: frames start at `From`; one is taken when it ends at `End` (the end of
// the audio) or where the next header of the stream begins, and before `Limit`.
struct RunBounds {
  std::uint64_t From = 0;
  std::uint64_t End = 0;
  std::uint64_t Limit = 0;
  std::uint32_t MostFrames = 0;
};

struct FrameRun {
  std::uint32_t Frames = 0;
  std::uint64_t Bytes = 0;  // of those frames, headers and padding included
  std::optional<MpegFrameHeader> First;
  bool OneBitrate = true;  // every frame has the first one's bitrate
};

// The frames of `stream`'s version, layer and sampling rate from `bounds.From` on, each
// confirmed by the next, until one is not. A free-format stream's frames are `free_length`
// bytes long plus padding; without that length no free-format frame is taken.
FrameRun WalkFrames(AudioWindow& window, const RunBounds& bounds, const MpegFrameHeader& stream,
                    std::size_t free_length = 0);

// Whether a frame of `frame`'s stream and bitrate, padded or not, ends exactly at `end` (and
// starts at `from` or after). A file cut inside its last frame has none.
bool EndsWithFrameLike(AudioWindow& window, std::uint64_t from, std::uint64_t end,
                       const MpegFrameHeader& frame);

// The length without padding of the free-format frame at `at`: the distance to the next
// header of its stream, which the header after that (or `end`) confirms. Frames are looked for
// up to kMaxFrameLength bytes long, the longest of the tables (640 kbps at 32 kHz in MPEG-1
// Layer III, the most a free-format encoder writes).
std::optional<std::size_t> MeasureFreeFormat(AudioWindow& window, std::uint64_t at,
                                             const MpegFrameHeader& first, std::uint64_t end);

}  // namespace mp3info

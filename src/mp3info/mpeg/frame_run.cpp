/*
 * Walks an MPEG audio stream forward frame by frame, taking each frame only when the next header
 * of the same stream starts exactly where it ends, or when it ends exactly at the end of the
 * audio. AudioWindow supplies the four header bytes at each step. It looks first in the bytes
 * already held, then in one reusable buffer that is refilled from the asked-for offset, and it
 * remembers where a short read showed the file to end. MeasureFreeFormat finds a free-format
 * frame's length by trying each distance with a one-frame WalkFrames. EndsWithFrameLike reads
 * straight from the file, not through the buffer.
 */
#include "mp3info/mpeg/frame_run.h"

#include <algorithm>
#include <array>

namespace mp3info {
namespace {

// `bytes` were read from `from`.
const unsigned char* header_in(std::uint64_t from, std::string_view bytes, std::uint64_t at) {
  // The offset must lie inside `bytes` with at least kMpegHeaderSize bytes after it; from 100 with
  // 10 bytes held, at 107 leaves 3 and gives nullptr.
  if (at < from || at - from > bytes.size() || bytes.size() - (at - from) < kMpegHeaderSize) {
    return nullptr;
  }
  return reinterpret_cast<const unsigned char*>(bytes.data() + (at - from));
}

std::optional<MpegFrameHeader> stream_header_at(AudioWindow& window, std::uint64_t at,
                                                std::uint64_t limit,
                                                const MpegFrameHeader& stream) {
  const unsigned char* bytes = window.header_at(at, limit);
  if (!bytes) return std::nullopt;
  std::optional<MpegFrameHeader> header = DecodeMpegFrameHeader(bytes);
  // A free-format header among frames of the table has no length to follow, and the reverse.
  if (!header || !SameMpegStream(stream, *header) ||
      (header->BitrateKbps == 0) != (stream.BitrateKbps == 0)) {
    return std::nullopt;
  }
  return header;
}

// For a free-format header this is the measured length plus one slot when padded, so free_length
// 417 on a padded Layer III frame gives 418; 0 stops the walk.
std::size_t length_of(const MpegFrameHeader& header, std::size_t free_length) {
  if (header.BitrateKbps > 0) return header.FrameLength;
  return free_length == 0 ? 0 : free_length + (header.Padded ? header.SlotSize : 0);
}

}  // namespace

AudioWindow::AudioWindow(fileio::RandomAccessFile& file, std::uint64_t held_at,
                         std::string_view held)
    : file_(file), held_at_(held_at), held_(held) {}

const unsigned char* AudioWindow::header_at(std::uint64_t at, std::uint64_t limit) {
  if (at > limit || limit - at < kMpegHeaderSize) return nullptr;
  // Held bytes are preferred; the buffer is only consulted for offsets outside them.
  if (const unsigned char* held = header_in(held_at_, held_, at)) return held;
  const std::string_view read(reinterpret_cast<const char*>(buffer_.get()), read_length_);
  if (const unsigned char* bytes = header_in(read_at_, read, at)) return bytes;
  // Past a short read the file has nothing more to give: ask no more.
  if (end_ && (at > *end_ || *end_ - at < kMpegHeaderSize)) return nullptr;
  // Allocated on the first miss and reused, so each refill replaces what the last read held.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kAudioWindowReadSize);
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(kAudioWindowReadSize, limit - at));
  read_at_ = at;
  read_length_ = file_.read_at(at, buffer_.get(), wanted);
  // A short read marks the file's end, letting later calls past it return without touching the
  // file.
  if (read_length_ < wanted) end_ = at + read_length_;
  // The buffer now starts at `at`, so the header is its first four bytes.
  return read_length_ >= kMpegHeaderSize ? buffer_.get() : nullptr;
}

std::size_t AudioWindow::read_at(std::uint64_t at, unsigned char* out, std::size_t size) {
  return file_.read_at(at, out, size);
}

FrameRun WalkFrames(AudioWindow& window, const RunBounds& bounds, const MpegFrameHeader& stream,
                    std::size_t free_length) {
  FrameRun run;
  std::uint64_t at = bounds.From;
  std::optional<MpegFrameHeader> header = stream_header_at(window, at, bounds.Limit, stream);
  while (header && run.Frames < bounds.MostFrames) {
    const std::size_t length = length_of(*header, free_length);
    // The frame must fit both before End and before Limit; at never exceeds Limit here because
    // header_at refused such offsets.
    if (length == 0 || at > bounds.End || bounds.End - at < length || bounds.Limit - at < length) {
      break;
    }
    // The frame is taken when it ends the audio or the next header confirms it; that header
    // is the next frame's.
    const std::uint64_t next = at + length;
    std::optional<MpegFrameHeader> following;
    // A frame ending exactly at End is taken without a following header; `following` stays empty,
    // so the loop ends after it.
    if (next != bounds.End) {
      following = stream_header_at(window, next, bounds.Limit, stream);
      if (!following) break;
    }
    if (!run.First) run.First = header;
    run.OneBitrate = run.OneBitrate && header->BitrateKbps == run.First->BitrateKbps;
    ++run.Frames;
    run.Bytes += length;
    at = next;
    header = following;
  }
  return run;
}

bool EndsWithFrameLike(AudioWindow& window, std::uint64_t from, std::uint64_t end,
                       const MpegFrameHeader& frame) {
  if (frame.FrameLength == 0) return false;
  // MPEG-1 Layer III at 128 kbps and 44.1 kHz gives 417 unpadded, so lengths 417 and 418 are both
  // tried back from `end`.
  const std::size_t unpadded = frame.FrameLength - (frame.Padded ? frame.SlotSize : 0);
  for (const std::size_t length : {unpadded, unpadded + frame.SlotSize}) {
    if (end < from || end - from < length) continue;
    std::array<unsigned char, kMpegHeaderSize> bytes{};
    if (window.read_at(end - length, bytes.data(), bytes.size()) != bytes.size()) continue;
    const std::optional<MpegFrameHeader> header = DecodeMpegFrameHeader(bytes.data());
    if (header && SameMpegStream(frame, *header) && header->BitrateKbps == frame.BitrateKbps &&
        header->FrameLength == length) {
      return true;
    }
  }
  return false;
}

std::optional<std::size_t> MeasureFreeFormat(AudioWindow& window, std::uint64_t at,
                                             const MpegFrameHeader& first, std::uint64_t end) {
  // Room for two frames of the longest length and the header after them.
  const std::uint64_t limit = at + 2 * kMaxFrameLength + kMpegHeaderSize;
  const std::size_t padding = first.Padded ? first.SlotSize : 0;
  // The smallest frame holding its header, side information, padding and one byte; for MPEG-1
  // stereo unpadded that is 4 + 32 + 0 + 1 = 37.
  const std::size_t shortest = kMpegHeaderSize + first.SideInfoSize + padding + 1;
  for (std::size_t distance = shortest; distance <= kMaxFrameLength; ++distance) {
    const std::size_t unpadded = distance - padding;
    // The second frame starts at `distance`. The walk takes it only when a third header, or `end`,
    // follows it at the same unpadded length plus its own padding.
    const RunBounds second{.From = at + distance, .End = end, .Limit = limit, .MostFrames = 1};
    if (WalkFrames(window, second, first, unpadded).Frames == 1) return unpadded;
  }
  return std::nullopt;
}

}  // namespace mp3info

#include "mp3info/mpeg/audio_full.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "mp3info/common/clamp.h"
#include "mp3info/common/milliseconds.h"
#include "mp3info/mpeg/audio_end.h"
#include "mp3info/mpeg/frame_run.h"
#include "mp3info/mpeg/vbr_headers.h"

namespace mp3info {
namespace {

// The window is read in chunks; each chunk's buffer also holds the next header after a frame
// that starts at its last position, and the first frame's bytes a VBR header may occupy.
constexpr std::size_t kScanChunkSize = 8 * 1024;
constexpr std::size_t kScanBufferSize =
    kScanChunkSize + std::max(kMaxFrameLength + kMpegHeaderSize, kVbrProbeSize);
// Bytes a second per kbps.
constexpr std::uint64_t kBytesPerKbps = 125;
// How far a VBR header's byte count may stray from the audio's bytes, in the stream's longest
// frames: its own frame, a frame cut at the end, a tag it counted.
constexpr std::uint64_t kFewFrames = 4;
// The first stretch of a run of frames: one read of the AudioWindow's.
constexpr std::size_t kFirstStretchSize = 16 * 1024;

struct Ends {
  std::optional<std::uint64_t> File;
  std::optional<std::uint64_t> Audio;  // before the tags at the end
};

struct FirstFrame {
  std::uint64_t Offset = 0;
  MpegFrameHeader Header;
  std::string Held;  // the bytes read from the header on
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// `bytes` were read from the file at `at - i`. A false sync in junk or a picture seldom has a
// header of the same stream, or the end, where its length points.
bool confirmed(std::span<const unsigned char> bytes, std::size_t i, const MpegFrameHeader& header,
               std::uint64_t at, bool at_audio_offset, const Ends& ends) {
  if (header.FrameLength == 0) return at_audio_offset;  // free format: no length to follow
  const std::uint64_t next = saturating_add(at, header.FrameLength);
  if (next == ends.File || next == ends.Audio) return true;
  const std::size_t next_i = i + header.FrameLength;
  if (next_i + kMpegHeaderSize <= bytes.size()) {
    const std::optional<MpegFrameHeader> following = DecodeMpegFrameHeader(&bytes[next_i]);
    return following && SameMpegStream(header, *following);
  }
  // The bytes end before the next header could: a file cut inside its first frame, or one of
  // unknown size that ends right there.
  return at_audio_offset || (!ends.File && next_i == bytes.size());
}

// The frame that starts at `bytes[i]`, read from the file at `at`, when its header is valid and
// confirmed.
std::optional<FirstFrame> frame_at(std::span<const unsigned char> bytes, std::size_t i,
                                   std::uint64_t at, std::uint64_t audio_offset, const Ends& ends) {
  if (bytes[i] != 0xFF) return std::nullopt;
  const std::optional<MpegFrameHeader> header = DecodeMpegFrameHeader(&bytes[i]);
  if (!header || !confirmed(bytes, i, *header, at, at == audio_offset, ends)) return std::nullopt;
  return FirstFrame{at, *header,
                    std::string(reinterpret_cast<const char*>(&bytes[i]), bytes.size() - i)};
}

std::optional<FirstFrame> find_first_frame(fileio::RandomAccessFile& file,
                                           std::uint64_t audio_offset, const Ends& ends) {
  // Positions before `limit` may start a frame: a header must fit before the audio's end.
  std::uint64_t limit = saturating_add(audio_offset, kSyncWindowSize);
  if (ends.Audio) {
    limit = std::min(limit, *ends.Audio < kMpegHeaderSize ? 0 : *ends.Audio - kMpegHeaderSize + 1);
  }
  if (audio_offset >= limit) return std::nullopt;

  // Most files have their first frame right at the audio offset: a frame and the next header
  // settle it, in a read small enough to fall in the pages the tag was read from.
  static_assert(kMaxFrameLength + kMpegHeaderSize >= kVbrProbeSize);
  std::array<unsigned char, kMaxFrameLength + kMpegHeaderSize> first{};
  const std::size_t first_got = file.read_at(audio_offset, first.data(), first.size());
  if (first_got >= kMpegHeaderSize) {
    if (auto frame = frame_at({first.data(), first_got}, 0, audio_offset, audio_offset, ends)) {
      return frame;
    }
  }

  std::vector<unsigned char> buffer(kScanBufferSize);
  for (std::uint64_t chunk = audio_offset; chunk < limit;
       chunk = saturating_add(chunk, kScanChunkSize)) {
    const std::size_t got = file.read_at(chunk, buffer.data(), buffer.size());
    const std::span<const unsigned char> bytes(buffer.data(), std::min(got, buffer.size()));
    const auto positions =
        static_cast<std::size_t>(std::min<std::uint64_t>(kScanChunkSize, limit - chunk));
    for (std::size_t i = 0; i < positions && i + kMpegHeaderSize <= bytes.size(); ++i) {
      if (auto frame = frame_at(bytes, i, chunk + i, audio_offset, ends)) return frame;
    }
    // No header of the next chunk was in this read: the file ends (or cannot be read) here.
    if (bytes.size() < kScanChunkSize + kMpegHeaderSize) break;
  }
  return std::nullopt;
}

std::int32_t average_kbps(std::uint64_t bytes, std::uint32_t frames, const MpegFrameHeader& h) {
  const double seconds = static_cast<double>(frames) * h.SamplesPerFrame / h.SamplingRateHz;
  const double kbps = static_cast<double>(bytes) * 8 / seconds / 1000;
  // At least 1: 0 is free format's.
  return static_cast<std::int32_t>(
      std::llround(std::clamp(kbps, 1.0, double{std::numeric_limits<std::int32_t>::max()})));
}

// The first frame and where its stream's audio lies, as the policies below see them.
struct Stream {
  const MpegFrameHeader& First;
  std::uint64_t Offset = 0;     // of the first frame
  std::size_t FirstLength = 0;  // 0 when it cannot be had (free format, unmeasured)
  std::size_t FreeLength = 0;   // a free-format frame's length without padding, when measured
  std::uint64_t End = 0;        // of the audio; the largest offset when the size is unknown
  bool EndKnown = false;
  AudioWindow& Window;
};

std::optional<std::uint64_t> bytes_from(const Stream& s, std::uint64_t at) {
  if (!s.EndKnown || s.End <= at) return std::nullopt;
  return s.End - at;
}

FrameRun walk(const Stream& s, std::uint64_t from, std::size_t size, std::uint32_t most_frames) {
  const RunBounds bounds{
      .From = from, .End = s.End, .Limit = saturating_add(from, size), .MostFrames = most_frames};
  return WalkFrames(s.Window, bounds, s.First, s.FreeLength);
}

// The frame after the VBR header's, the first that carries audio, confirmed by the next.
std::optional<MpegFrameHeader> first_audio_frame(const Stream& s) {
  if (s.FirstLength == 0) return std::nullopt;
  return walk(s, s.Offset + s.FirstLength, kMaxFrameLength + kMpegHeaderSize, 1).First;
}

FrameLengthRange frame_lengths(const Stream& s) {
  if (s.First.BitrateKbps > 0) return MpegFrameLengths(s.First);
  if (s.FreeLength > 0) return {s.FreeLength, s.FreeLength + s.First.SlotSize};
  return {kMpegHeaderSize, kMaxFrameLength};
}

std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// 0 counts as none, as writers that leave the field out write it.
std::optional<std::uint64_t> byte_count(const VbrHeader& vbr) {
  if (!vbr.Bytes || *vbr.Bytes == 0) return std::nullopt;
  return *vbr.Bytes;
}

// The time of `bytes` at `kbps` (above 0).
void time_at(std::uint64_t bytes, std::int32_t kbps, AudioFacts& facts) {
  const std::uint64_t bytes_per_second = static_cast<std::uint64_t>(kbps) * kBytesPerKbps;
  facts.Seconds = ClampToInt32(static_cast<std::int64_t>(bytes / bytes_per_second));
  facts.Milliseconds = MillisecondsOf(bytes, bytes_per_second);
}

// Whether a VBR header's counts can be true of this file. A file joined from pieces, or cut,
// keeps its first piece's header; a damaged one claims anything. Writers count the header's
// frame in the bytes (lame and ffmpeg do) or leave it out; either is within a frame.
bool fits_the_file(const VbrHeader& vbr, const Stream& s) {
  const FrameLengthRange lengths = frame_lengths(s);
  const std::optional<std::uint64_t> audio = bytes_from(s, s.Offset);
  const std::optional<std::uint64_t> claimed = byte_count(vbr);
  if (claimed && audio && distance(*claimed, *audio) > kFewFrames * lengths.Longest) return false;
  const std::optional<std::uint64_t> bytes = claimed ? claimed : audio;
  if (!vbr.Frames || !bytes) return true;
  // The frames counted, each between the shortest and the longest frame, must hold the bytes.
  const std::uint64_t frames = *vbr.Frames;
  const std::uint64_t carried = *bytes > s.FirstLength ? *bytes - s.FirstLength : 0;
  return frames * lengths.Shortest <= carried + lengths.Longest &&
         carried <= frames * lengths.Longest + lengths.Longest;
}

// Whether a Xing or VBRI header's bytes over its frames are `audio`'s frame length, padding
// allowed for: constant-bitrate audio under a header that some muxers write for any stream.
bool constant_frames(std::uint64_t bytes, std::uint32_t frames, const Stream& s,
                     const MpegFrameHeader& audio) {
  if (frames == 0 || audio.FrameLength == 0) return false;
  const std::uint64_t unpadded = audio.FrameLength - (audio.Padded ? audio.SlotSize : 0);
  const auto holds = [&](std::uint64_t total) {
    return total >= frames * unpadded && total <= frames * (unpadded + audio.SlotSize);
  };
  return holds(bytes) || (bytes > s.FirstLength && holds(bytes - s.FirstLength));
}

// The time from the header's frame count; the bitrate from the audio frames where they are
// constant, else the header's bytes (else the file's) over that time.
void take_header(const VbrHeader& vbr, std::uint32_t frames, const Stream& s, AudioFacts& facts) {
  const MpegFrameHeader& h = s.First;
  // As mutagen does: the samples the LAME tag says the encoder added are not played.
  const std::int64_t samples = std::int64_t{frames} * h.SamplesPerFrame;
  const std::int64_t played =
      std::max<std::int64_t>(0, samples - vbr.EncoderDelay - vbr.EncoderPadding);
  facts.Seconds = ClampToInt32(played / h.SamplingRateHz);
  facts.Milliseconds = MillisecondsOf(static_cast<std::uint64_t>(played),
                                      static_cast<std::uint64_t>(h.SamplingRateHz));

  const std::optional<MpegFrameHeader> audio = first_audio_frame(s);
  std::optional<std::uint64_t> bytes = byte_count(vbr);
  facts.Vbr = vbr.Kind != VbrHeaderKind::Info &&
              !(audio && bytes && constant_frames(*bytes, frames, s, *audio));
  if (!facts.Vbr && audio) {
    facts.BitrateKbps = audio->BitrateKbps;
    return;
  }
  if (!bytes && facts.Vbr) bytes = bytes_from(s, s.Offset);
  // The frame that holds the VBR header is counted in its bytes but not in its frames: it
  // carries no audio.
  if (bytes && *bytes > s.FirstLength) *bytes -= s.FirstLength;
  if (bytes && frames > 0) {
    facts.BitrateKbps = average_kbps(*bytes, frames, h);
  } else if (!facts.Vbr) {
    facts.BitrateKbps = h.BitrateKbps;
  }
}

// Without a header to go by: a run of frames from `from` says whether the bitrate varies, and
// its average frame how many frames the audio bytes hold. Most such streams are constant: a
// first stretch of one bitrate that the last frame shares settles it in one read, and only the
// rest walk the whole run (a variable stream that keeps one bitrate through its first stretch
// and at its end, silence at both, reads as constant).
void estimate_from_frames(const Stream& s, std::uint64_t from, bool header_says_vbr,
                          AudioFacts& facts) {
  const MpegFrameHeader& h = s.First;
  constexpr std::uint32_t kAllFrames = std::numeric_limits<std::uint32_t>::max();
  FrameRun run = walk(s, from, kFirstStretchSize, kAllFrames);
  // A walk that stopped well before the stretch's end (at the audio's end, or at a frame not
  // confirmed) would stop there again.
  const bool stopped_early = run.Bytes + kMaxFrameLength + kMpegHeaderSize <= kFirstStretchSize;
  if (!stopped_early &&
      (!run.OneBitrate || !s.EndKnown || !EndsWithFrameLike(s.Window, from, s.End, *run.First))) {
    run = walk(s, from, kFrameRunSize, kAllFrames);
  }
  const std::optional<std::uint64_t> audio = bytes_from(s, from);
  if (!run.First) {
    // Not one frame confirmed: the first header's word.
    facts.Vbr = header_says_vbr;
    facts.BitrateKbps = header_says_vbr ? -1 : h.BitrateKbps;
    if (h.BitrateKbps > 0 && audio) time_at(*audio, h.BitrateKbps, facts);
    return;
  }
  const std::int32_t kbps = run.First->BitrateKbps;
  facts.Vbr = !run.OneBitrate;
  facts.BitrateKbps = run.OneBitrate ? kbps : average_kbps(run.Bytes, run.Frames, h);
  if (!audio) return;
  if (run.OneBitrate && kbps > 0) {
    time_at(*audio, kbps, facts);
    return;
  }
  const double frames = static_cast<double>(*audio) * run.Frames / static_cast<double>(run.Bytes);
  const double seconds = frames * h.SamplesPerFrame / h.SamplingRateHz;
  facts.Seconds = static_cast<std::int32_t>(
      std::min(seconds, double{std::numeric_limits<std::int32_t>::max()}));
  facts.Milliseconds = EstimatedMillisecondsOf(frames * h.SamplesPerFrame,
                                               static_cast<std::uint64_t>(h.SamplingRateHz));
}

}  // namespace

std::optional<AudioFacts> ReadAudioFull(fileio::RandomAccessFile& file,
                                        std::uint64_t audio_offset) {
  Ends ends;
  ends.File = file.size();
  if (ends.File) ends.Audio = FindAudioEnd(file, *ends.File, audio_offset);
  const std::optional<FirstFrame> first = find_first_frame(file, audio_offset, ends);
  if (!first) return std::nullopt;
  const MpegFrameHeader& h = first->Header;
  AudioWindow window(file, first->Offset, first->Held);
  Stream s{.First = h,
           .Offset = first->Offset,
           .FirstLength = h.FrameLength,
           .End = ends.Audio.value_or(std::numeric_limits<std::uint64_t>::max()),
           .EndKnown = ends.Audio.has_value(),
           .Window = window};
  if (h.BitrateKbps == 0) {
    s.FreeLength = MeasureFreeFormat(window, s.Offset, h, s.End).value_or(0);
    if (s.FreeLength > 0) s.FirstLength = s.FreeLength + (h.Padded ? h.SlotSize : 0);
  }
  const std::optional<VbrHeader> vbr =
      ReadVbrHeader(std::string_view(first->Held).substr(0, kVbrProbeSize), h);

  AudioFacts facts;
  facts.ChannelMode = h.ChannelMode;
  facts.SamplingRateHz = h.SamplingRateHz;
  facts.SamplingIndex = Mpeg1SamplingIndex(h.SamplingRateHz);
  facts.Version = h.Version;
  facts.Layer = h.Layer;
  facts.Codec = MpegCodecName(h.Layer);
  facts.Channels = ChannelsOfMode(h.ChannelMode);
  facts.FirstFrameOffset = first->Offset;
  if (vbr) facts.VbrHeader = vbr->Kind;

  if (vbr && vbr->Frames && fits_the_file(*vbr, s)) {
    take_header(*vbr, *vbr->Frames, s, facts);
  } else {
    // A header that cannot be used still takes its frame: it carries no audio.
    const std::uint64_t audio_start = vbr ? s.Offset + s.FirstLength : s.Offset;
    estimate_from_frames(s, audio_start, vbr && vbr->Kind != VbrHeaderKind::Info, facts);
  }
  facts.BitrateIndex = Mpeg1Layer3BitrateIndex(facts.BitrateKbps);
  return facts;
}

}  // namespace mp3info

#include "mp3info/audio_full.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "mp3info/audio_end.h"
#include "mp3info/vbr_headers.h"

namespace mp3info {
namespace {

// The window is read in chunks; each chunk's buffer also holds the next header after a frame
// that starts at its last position, and the first frame's bytes a VBR header may occupy.
constexpr std::size_t kScanChunkSize = 8 * 1024;
constexpr std::size_t kScanBufferSize =
    kScanChunkSize + std::max(kMaxFrameLength + kMpegHeaderSize, kVbrProbeSize);
// Bytes a second per kbps.
constexpr std::uint64_t kBytesPerKbps = 125;

struct Ends {
  std::optional<std::uint64_t> File;
  std::optional<std::uint64_t> Audio;  // before the tags at the end
};

struct FirstFrame {
  std::uint64_t Offset = 0;
  MpegFrameHeader Header;
  std::string Probe;  // up to kVbrProbeSize bytes from the header on
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::int32_t clamp_to_int32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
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
  const std::size_t probe = std::min(kVbrProbeSize, bytes.size() - i);
  return FirstFrame{at, *header, std::string(reinterpret_cast<const char*>(&bytes[i]), probe)};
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

}  // namespace

std::optional<AudioFacts> ReadAudioFull(fileio::RandomAccessFile& file,
                                        std::uint64_t audio_offset) {
  Ends ends;
  ends.File = file.size();
  if (ends.File) ends.Audio = FindAudioEnd(file, *ends.File, audio_offset);
  const std::optional<FirstFrame> first = find_first_frame(file, audio_offset, ends);
  if (!first) return std::nullopt;
  const MpegFrameHeader& h = first->Header;
  const std::optional<VbrHeader> vbr = ReadVbrHeader(first->Probe, h);
  std::optional<std::uint64_t> audio_bytes;
  if (ends.Audio && *ends.Audio > first->Offset) audio_bytes = *ends.Audio - first->Offset;

  AudioFacts facts;
  facts.ChannelMode = h.ChannelMode;
  facts.SamplingRateHz = h.SamplingRateHz;
  facts.SamplingIndex = Mpeg1SamplingIndex(h.SamplingRateHz);
  facts.Version = h.Version;
  facts.Layer = h.Layer;
  facts.FirstFrameOffset = first->Offset;
  facts.HasXing = vbr && vbr->Kind == VbrHeaderKind::Xing;
  facts.Vbr = vbr && vbr->Kind != VbrHeaderKind::Info;

  const std::optional<std::uint32_t> frames = vbr ? vbr->Frames : std::nullopt;
  if (frames) {
    // As mutagen does: the samples the LAME tag says the encoder added are not played.
    const std::int64_t samples = std::int64_t{*frames} * h.SamplesPerFrame;
    const std::int64_t played =
        std::max<std::int64_t>(0, samples - vbr->EncoderDelay - vbr->EncoderPadding);
    facts.Seconds = clamp_to_int32(played / h.SamplingRateHz);
  } else if (h.BitrateKbps > 0 && audio_bytes) {
    facts.Seconds = clamp_to_int32(static_cast<std::int64_t>(
        *audio_bytes / (static_cast<std::uint64_t>(h.BitrateKbps) * kBytesPerKbps)));
  }

  if (!facts.Vbr) {
    facts.BitrateKbps = h.BitrateKbps;
  } else if (frames && *frames > 0) {
    std::optional<std::uint64_t> bytes =
        vbr->Bytes && *vbr->Bytes > 0 ? std::optional<std::uint64_t>(*vbr->Bytes) : audio_bytes;
    // The frame that holds the VBR header is counted in its bytes but not in its frames: it
    // carries no audio.
    if (bytes && *bytes > h.FrameLength) *bytes -= h.FrameLength;
    if (bytes) facts.BitrateKbps = average_kbps(*bytes, *frames, h);
  }
  facts.BitrateIndex = Mpeg1Layer3BitrateIndex(facts.BitrateKbps);
  return facts;
}

}  // namespace mp3info

#include "mp3info/mpeg/audio_standard.h"

#include <array>
#include <cstring>
#include <limits>

#include "mp3info/common/byte_order.h"
#include "mp3info/id3/id3v1_probe.h"

namespace mp3info {
namespace {

constexpr std::array<std::int32_t, 16> kBitrateKbps = {-1,  32,  40,  48,  56,  64,  80,  96,
                                                       112, 128, 160, 192, 224, 256, 320, -1};
constexpr std::array<std::int32_t, 4> kSamplingRateHz = {44100, 48000, 32000, -1};

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kCrcSize = 2;
constexpr std::size_t kSideInfoMono = 17;
constexpr std::size_t kSideInfoStereo = 32;
constexpr std::size_t kXingTestSize = 12;  // "Xing", flags, frame count
constexpr std::size_t kMostBytesNeeded = kHeaderSize + kCrcSize + kSideInfoStereo + kXingTestSize;
constexpr std::int32_t kSingleChannel = 3;
constexpr std::uint32_t kXingHasFrameCount = 0x1;
constexpr std::int64_t kSamplesPerFrame = 1152;
constexpr std::uint64_t kId3v1Size = 128;

std::string_view as_text(const std::array<unsigned char, kMostBytesNeeded>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::int32_t clamp_to_int32(std::int64_t seconds) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::max()));
}

// The bytes from the audio offset to the end, an ID3v1 tag after the header left out: an
// ID3v2 tag before, a cover picture say, would otherwise lengthen the time.
std::uint64_t cbr_audio_bytes(fileio::RandomAccessFile& file, std::uint64_t audio_offset,
                              std::uint64_t length) {
  if (length < audio_offset) return 0;
  std::uint64_t bytes = length - audio_offset;
  if (bytes >= kHeaderSize + kId3v1Size && Id3v1TagEndsAt(file, length)) bytes -= kId3v1Size;
  return bytes;
}

}  // namespace

std::optional<AudioFacts> ReadAudioHeader(fileio::RandomAccessFile& file,
                                          std::uint64_t audio_offset) {
  // One read covers the header and the farthest place a Xing header can start.
  std::array<unsigned char, kMostBytesNeeded> bytes{};
  const std::size_t got = file.read_at(audio_offset, bytes.data(), bytes.size());
  if (got < kHeaderSize) return std::nullopt;
  // MPEG-1 Layer III only: sync, ID 1, layer 01; the protection bit is free.
  if (bytes[0] != 0xFF || (bytes[1] & 0xFE) != 0xFA) return std::nullopt;

  AudioFacts facts;
  facts.BitrateIndex = bytes[2] >> 4;
  facts.SamplingIndex = (bytes[2] >> 2) & 0x3;
  facts.ChannelMode = bytes[3] >> 6;
  const bool has_crc = (bytes[1] & 0x1) == 0;

  const std::size_t side_info =
      facts.ChannelMode == kSingleChannel ? kSideInfoMono : kSideInfoStereo;
  const std::size_t xing_at = kHeaderSize + (has_crc ? kCrcSize : 0) + side_info;
  auto xing_found_at = [&](std::size_t at) {
    return got >= at + kXingTestSize && std::memcmp(bytes.data() + at, "Xing", 4) == 0;
  };
  std::optional<std::size_t> xing;
  if (xing_found_at(xing_at)) {
    xing = xing_at;
  } else if (has_crc && xing_found_at(xing_at - kCrcSize)) {
    // Common encoders write the Xing header of a CRC-protected frame without counting the CRC.
    xing = xing_at - kCrcSize;
  }

  if (xing) {
    facts.HasXing = true;
    const std::uint32_t flags = ReadBe32(as_text(bytes).substr(*xing + 4));
    const std::uint32_t frames = ReadBe32(as_text(bytes).substr(*xing + 8));
    const std::int32_t rate = kSamplingRateHz[static_cast<std::size_t>(facts.SamplingIndex)];
    if ((flags & kXingHasFrameCount) != 0 && rate > 0) {
      facts.Seconds = clamp_to_int32(std::int64_t{frames} * kSamplesPerFrame / rate);
    }
    return facts;
  }

  const std::int32_t kbps = kBitrateKbps[static_cast<std::size_t>(facts.BitrateIndex)];
  const auto length = file.size();
  if (kbps < 0 || !length) return facts;
  // Both divisions truncate, in this order.
  facts.Seconds =
      clamp_to_int32(static_cast<std::int64_t>(cbr_audio_bytes(file, audio_offset, *length) * 8 /
                                               static_cast<std::uint64_t>(kbps)) /
                     1000);
  return facts;
}

}  // namespace mp3info

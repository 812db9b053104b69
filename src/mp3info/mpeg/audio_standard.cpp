#include "mp3info/mpeg/audio_standard.h"

#include <array>
#include <cstring>
#include <string_view>

#include "mp3info/common/clamp.h"
#include "mp3info/common/milliseconds.h"
#include "mp3info/id3/id3v1_probe.h"
#include "mp3info/mpeg/mpeg_header.h"
#include "mp3info/mpeg/vbr_headers.h"

namespace mp3info {
namespace {

constexpr std::size_t kHeaderSize = kMpegHeaderSize;
constexpr std::size_t kXingTestSize = 12;  // "Xing", flags, frame count
constexpr std::size_t kMostBytesNeeded = kFarthestXingPlace + kXingTestSize;

// The bytes from the audio offset to the end, an ID3v1 tag after the header left out: an
// ID3v2 tag before, a cover picture say, would otherwise lengthen the time.
std::uint64_t cbr_audio_bytes(fileio::RandomAccessFile& file, std::uint64_t audio_offset,
                              std::uint64_t length) {
  if (length < audio_offset) return 0;
  std::uint64_t bytes = length - audio_offset;
  if (bytes >= kHeaderSize + kId3v1TagSize && Id3v1TagEndsAt(file, length)) bytes -= kId3v1TagSize;
  return bytes;
}

// The one sync test of this reading: MPEG-1 Layer III, the protection bit free.
bool is_mpeg1_layer3(const unsigned char* header) {
  return HeaderHasSync(header) && HeaderVersion(header) == MpegVersion::Mpeg1 &&
         HeaderLayer(header) == 3;
}

// A Xing header at one of its places, with its tag, flags and frame count all there.
std::optional<VbrHeader> find_xing(std::string_view frame, std::int32_t channel_mode,
                                   bool has_crc) {
  for (const std::optional<std::size_t> at :
       XingHeaderPlaces(MpegVersion::Mpeg1, channel_mode, has_crc)) {
    if (at && frame.size() >= *at + kXingTestSize && frame.substr(*at, 4) == "Xing") {
      return ReadXingHeader(frame, *at);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<AudioFacts> ReadAudioHeader(fileio::RandomAccessFile& file,
                                          std::uint64_t audio_offset) {
  // One read covers the header and the farthest place a Xing header can start.
  std::array<unsigned char, kMostBytesNeeded> bytes{};
  const std::size_t got = file.read_at(audio_offset, bytes.data(), bytes.size());
  if (got < kHeaderSize || !is_mpeg1_layer3(bytes.data())) return std::nullopt;

  AudioFacts facts;
  facts.Version = MpegVersion::Mpeg1;
  facts.Layer = 3;
  facts.FirstFrameOffset = audio_offset;
  facts.BitrateIndex = HeaderBitrateIndex(bytes.data());
  facts.SamplingIndex = HeaderSamplingIndex(bytes.data());
  facts.ChannelMode = HeaderChannelMode(bytes.data());
  facts.Codec = MpegCodecName(facts.Layer);
  facts.Channels = ChannelsOfMode(facts.ChannelMode);
  facts.BitrateKbps = BitrateKbpsOf(facts.Version, facts.Layer, facts.BitrateIndex);
  facts.SamplingRateHz = SamplingRateHzOf(facts.Version, facts.SamplingIndex);

  const std::optional<VbrHeader> xing =
      find_xing({reinterpret_cast<const char*>(bytes.data()), got}, facts.ChannelMode,
                HeaderHasCrc(bytes.data()));
  if (xing) {
    facts.Vbr = true;
    facts.VbrHeader = VbrHeaderKind::Xing;
    if (xing->Frames && facts.SamplingRateHz > 0) {
      facts.Seconds =
          ClampToInt32(std::int64_t{*xing->Frames} * SamplesPerFrameOf(facts.Version, facts.Layer) /
                       facts.SamplingRateHz);
      facts.Milliseconds = MillisecondsOf(
          std::uint64_t{*xing->Frames} * SamplesPerFrameOf(facts.Version, facts.Layer),
          static_cast<std::uint64_t>(facts.SamplingRateHz));
    }
    return facts;
  }

  const auto length = file.size();
  // Free format and the forbidden bitrate give no time.
  if (facts.BitrateKbps <= 0 || !length) return facts;
  // Both divisions truncate, in this order.
  const std::uint64_t bits = cbr_audio_bytes(file, audio_offset, *length) * 8;
  facts.Seconds = ClampToInt32(
      static_cast<std::int64_t>(bits / static_cast<std::uint64_t>(facts.BitrateKbps)) / 1000);
  facts.Milliseconds = MillisecondsOf(bits, std::uint64_t{1000} * facts.BitrateKbps);
  return facts;
}

}  // namespace mp3info

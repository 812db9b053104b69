#include "mp3info/mpeg/mpeg_header.h"

#include <algorithm>
#include <array>

namespace mp3info {
namespace {

using BitrateRow = std::array<std::int32_t, 15>;  // index 15 is forbidden

// In kbps, by bitrate index; 0 is free format.
constexpr BitrateRow kMpeg1Layer1 = {0,   32,  64,  96,  128, 160, 192, 224,
                                     256, 288, 320, 352, 384, 416, 448};
constexpr BitrateRow kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96, 112,
                                     128, 160, 192, 224, 256, 320, 384};
constexpr BitrateRow kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80, 96,
                                     112, 128, 160, 192, 224, 256, 320};
constexpr BitrateRow kMpeg2Layer1 = {0,   32,  48,  56,  64,  80,  96, 112,
                                     128, 144, 160, 176, 192, 224, 256};
constexpr BitrateRow kMpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// In Hz, by sampling index; index 3 is reserved.
constexpr std::array<std::int32_t, 3> kMpeg1Rates = {44100, 48000, 32000};
constexpr std::array<std::int32_t, 3> kMpeg2Rates = {22050, 24000, 16000};
constexpr std::array<std::int32_t, 3> kMpeg25Rates = {11025, 12000, 8000};

// The version field's values, bits 20-19.
constexpr unsigned kVersion25 = 0;
constexpr unsigned kVersionReserved = 1;
constexpr unsigned kVersion2 = 2;
constexpr unsigned kLayerReserved = 0;
constexpr std::int32_t kForbiddenBitrate = 15;
constexpr std::int32_t kReservedRate = 3;
constexpr std::int32_t kSingleChannel = 3;
constexpr std::size_t kLayer1SlotSize = 4;
constexpr std::size_t kLowestBitrate = 1, kHighestBitrate = 14;

const BitrateRow& bitrates(MpegVersion version, std::int32_t layer) {
  if (version == MpegVersion::Mpeg1) {
    return layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
  }
  return layer == 1 ? kMpeg2Layer1 : kMpeg2Layer23;
}

const std::array<std::int32_t, 3>& rates(MpegVersion version) {
  return version == MpegVersion::Mpeg1   ? kMpeg1Rates
         : version == MpegVersion::Mpeg2 ? kMpeg2Rates
                                         : kMpeg25Rates;
}

std::int32_t samples_per_frame(MpegVersion version, std::int32_t layer) {
  if (layer == 1) return 384;
  if (layer == 2 || version == MpegVersion::Mpeg1) return 1152;
  return 576;  // Layer III of MPEG-2 and 2.5 has one granule a frame
}

std::size_t side_info_size(MpegVersion version, std::int32_t mode) {
  const bool mono = mode == kSingleChannel;
  if (version == MpegVersion::Mpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

std::size_t frame_length(const MpegFrameHeader& h, bool padded) {
  if (h.BitrateKbps == 0) return 0;
  const auto bits_per_second = static_cast<std::size_t>(h.BitrateKbps) * 1000;
  const auto rate = static_cast<std::size_t>(h.SamplingRateHz);
  // Samples per frame / 8 bits, counted in slots: 4 bytes in Layer I, 1 byte otherwise.
  if (h.Layer == 1) return (12 * bits_per_second / rate + (padded ? 1 : 0)) * kLayer1SlotSize;
  const auto bytes_per_bps = static_cast<std::size_t>(h.SamplesPerFrame) / 8;
  return bytes_per_bps * bits_per_second / rate + (padded ? 1 : 0);
}

template <std::size_t N>
std::int32_t index_of(const std::array<std::int32_t, N>& table, std::int32_t value) {
  const auto found = std::find(table.begin(), table.end(), value);
  return found == table.end() ? -1 : static_cast<std::int32_t>(found - table.begin());
}

}  // namespace

std::optional<MpegFrameHeader> DecodeMpegFrameHeader(const unsigned char* bytes) {
  // Eleven sync bits: b0 and the top three bits of b1.
  if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
  const unsigned version_bits = (bytes[1] >> 3) & 0x3;
  const unsigned layer_bits = (bytes[1] >> 1) & 0x3;
  if (version_bits == kVersionReserved || layer_bits == kLayerReserved) return std::nullopt;

  MpegFrameHeader h;
  h.Version = version_bits == kVersion25  ? MpegVersion::Mpeg25
              : version_bits == kVersion2 ? MpegVersion::Mpeg2
                                          : MpegVersion::Mpeg1;
  h.Layer = 4 - static_cast<std::int32_t>(layer_bits);  // 11 is Layer I, 01 Layer III
  h.HasCrc = (bytes[1] & 0x1) == 0;
  h.BitrateIndex = bytes[2] >> 4;
  h.SamplingIndex = (bytes[2] >> 2) & 0x3;
  if (h.BitrateIndex == kForbiddenBitrate || h.SamplingIndex == kReservedRate) return std::nullopt;
  h.Padded = (bytes[2] & 0x2) != 0;
  h.ChannelMode = bytes[3] >> 6;

  h.BitrateKbps = bitrates(h.Version, h.Layer)[static_cast<std::size_t>(h.BitrateIndex)];
  h.SamplingRateHz = rates(h.Version)[static_cast<std::size_t>(h.SamplingIndex)];
  h.SamplesPerFrame = samples_per_frame(h.Version, h.Layer);
  h.SlotSize = h.Layer == 1 ? kLayer1SlotSize : 1;
  h.FrameLength = frame_length(h, h.Padded);
  h.SideInfoSize = h.Layer == 3 ? side_info_size(h.Version, h.ChannelMode) : 0;
  return h;
}

std::int32_t Mpeg1Layer3BitrateIndex(std::int32_t kbps) { return index_of(kMpeg1Layer3, kbps); }

std::int32_t Mpeg1SamplingIndex(std::int32_t hz) { return index_of(kMpeg1Rates, hz); }

FrameLengthRange MpegFrameLengths(const MpegFrameHeader& header) {
  const BitrateRow& row = bitrates(header.Version, header.Layer);
  MpegFrameHeader at = header;
  at.BitrateKbps = row[kLowestBitrate];
  const std::size_t shortest = frame_length(at, false);
  at.BitrateKbps = row[kHighestBitrate];
  return {shortest, frame_length(at, true)};
}

bool SameMpegStream(const MpegFrameHeader& first, const MpegFrameHeader& next) {
  return first.Version == next.Version && first.Layer == next.Layer &&
         first.SamplingIndex == next.SamplingIndex;
}

}  // namespace mp3info

/*
 * Holds the bitrate and sampling-rate tables and turns four header bytes into an MpegFrameHeader.
 * The header accessors read the bit fields, and the indexes are mapped through the tables for the
 * header's version and layer. A forbidden bitrate or reserved rate makes the lookup give -1 and
 * the decode give nullopt. Samples per frame, slot size, frame length and side-information size
 * are then derived from those values. The other functions look values back up in the MPEG-1 Layer
 * III tables, bound a stream's frame lengths and compare streams.
 */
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
// MPEG-2 and MPEG-2.5 share this row for Layers II and III.
constexpr BitrateRow kMpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// In Hz, by sampling index; index 3 is reserved.
constexpr std::array<std::int32_t, 3> kMpeg1Rates = {44100, 48000, 32000};
constexpr std::array<std::int32_t, 3> kMpeg2Rates = {22050, 24000, 16000};
constexpr std::array<std::int32_t, 3> kMpeg25Rates = {11025, 12000, 8000};

// Both are checked before the lookup, since the tables hold only 15 and 3 entries.
constexpr std::int32_t kForbiddenBitrate = 15;
constexpr std::int32_t kReservedRate = 3;
constexpr std::size_t kLayer1SlotSize = 4;
// Index 0 is free format, so 1 and 14 are the lowest and highest table bitrates.
constexpr std::size_t kLowestBitrate = 1, kHighestBitrate = 14;

const BitrateRow& bitrates(MpegVersion version, std::int32_t layer) {
  if (version == MpegVersion::Mpeg1) {
    return layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
  }
  // MPEG-2.5 takes the MPEG-2 rows.
  return layer == 1 ? kMpeg2Layer1 : kMpeg2Layer23;
}

const std::array<std::int32_t, 3>& rates(MpegVersion version) {
  return version == MpegVersion::Mpeg1   ? kMpeg1Rates
         : version == MpegVersion::Mpeg2 ? kMpeg2Rates
                                         : kMpeg25Rates;
}

std::size_t frame_length(const MpegFrameHeader& h, bool padded) {
  if (h.BitrateKbps == 0) return 0;
  const auto bits_per_second = static_cast<std::size_t>(h.BitrateKbps) * 1000;
  const auto rate = static_cast<std::size_t>(h.SamplingRateHz);
  // Samples per frame / 8 bits, counted in slots: 4 bytes in Layer I, 1 byte otherwise.
  if (h.Layer == 1) return (12 * bits_per_second / rate + (padded ? 1 : 0)) * kLayer1SlotSize;
  const auto bytes_per_bps = static_cast<std::size_t>(h.SamplesPerFrame) / 8;
  // Integer division truncates: MPEG-1 Layer III at 128 kbps and 44.1 kHz gives 144 × 128000 /
  // 44100 = 417, and 418 when padded.
  return bytes_per_bps * bits_per_second / rate + (padded ? 1 : 0);
}

template <std::size_t N>
std::int32_t index_of(const std::array<std::int32_t, N>& table, std::int32_t value) {
  // The first match wins, so kbps 0 maps to index 0, free format.
  const auto found = std::find(table.begin(), table.end(), value);
  return found == table.end() ? -1 : static_cast<std::int32_t>(found - table.begin());
}

}  // namespace

std::int32_t BitrateKbpsOf(MpegVersion version, std::int32_t layer, std::int32_t bitrate_index) {
  if (bitrate_index == kForbiddenBitrate) return -1;
  return bitrates(version, layer)[static_cast<std::size_t>(bitrate_index)];
}

std::int32_t SamplingRateHzOf(MpegVersion version, std::int32_t sampling_index) {
  if (sampling_index == kReservedRate) return -1;
  return rates(version)[static_cast<std::size_t>(sampling_index)];
}

std::int32_t SamplesPerFrameOf(MpegVersion version, std::int32_t layer) {
  if (layer == 1) return 384;
  // Layer II in any version and Layer III in MPEG-1 hold 1152 samples a frame.
  if (layer == 2 || version == MpegVersion::Mpeg1) return 1152;
  return 576;  // Layer III of MPEG-2 and 2.5 has one granule a frame
}

std::size_t SideInfoSizeOf(MpegVersion version, std::int32_t channel_mode) {
  const bool mono = channel_mode == kSingleChannel;
  if (version == MpegVersion::Mpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

std::optional<MpegFrameHeader> DecodeMpegFrameHeader(const unsigned char* bytes) {
  const std::optional<MpegVersion> version = HeaderVersion(bytes);
  const std::int32_t layer = HeaderLayer(bytes);
  // Sync, version and layer are checked first because the tables are indexed by version and layer.
  if (!HeaderHasSync(bytes) || !version || layer == 0) return std::nullopt;
  MpegFrameHeader h;
  h.Version = *version;
  h.Layer = layer;
  h.HasCrc = HeaderHasCrc(bytes);
  h.BitrateIndex = HeaderBitrateIndex(bytes);
  h.SamplingIndex = HeaderSamplingIndex(bytes);
  h.BitrateKbps = BitrateKbpsOf(h.Version, h.Layer, h.BitrateIndex);
  h.SamplingRateHz = SamplingRateHzOf(h.Version, h.SamplingIndex);
  // The -1 lookups are caught here, before any length is derived from them.
  if (h.BitrateKbps < 0 || h.SamplingRateHz < 0) return std::nullopt;
  h.Padded = HeaderPadded(bytes);
  h.ChannelMode = HeaderChannelMode(bytes);
  h.SamplesPerFrame = SamplesPerFrameOf(h.Version, h.Layer);
  h.SlotSize = h.Layer == 1 ? kLayer1SlotSize : 1;
  // The length follows the header's own padding bit, so it already includes the extra slot.
  h.FrameLength = frame_length(h, h.Padded);
  h.SideInfoSize = h.Layer == 3 ? SideInfoSizeOf(h.Version, h.ChannelMode) : 0;
  return h;
}

std::int32_t Mpeg1Layer3BitrateIndex(std::int32_t kbps) { return index_of(kMpeg1Layer3, kbps); }

std::int32_t Mpeg1SamplingIndex(std::int32_t hz) { return index_of(kMpeg1Rates, hz); }

FrameLengthRange MpegFrameLengths(const MpegFrameHeader& header) {
  const BitrateRow& row = bitrates(header.Version, header.Layer);
  // For MPEG-1 Layer III at 44.1 kHz this gives 104 bytes at 32 kbps unpadded, and 1045 at 320
  // kbps padded.
  MpegFrameHeader at = header;
  at.BitrateKbps = row[kLowestBitrate];
  const std::size_t shortest = frame_length(at, false);
  at.BitrateKbps = row[kHighestBitrate];
  return {shortest, frame_length(at, true)};
}

// Bitrate and channel mode are not compared, so variable-bitrate frames still count as one stream.
bool SameMpegStream(const MpegFrameHeader& first, const MpegFrameHeader& next) {
  return first.Version == next.Version && first.Layer == next.Layer &&
         first.SamplingIndex == next.SamplingIndex;
}

std::string_view MpegCodecName(std::int32_t layer) {
  switch (layer) {
    case 1:
      return "mp1";
    case 2:
      return "mp2";
    // Any layer value other than 1 or 2 is named "mp3".
    default:
      return "mp3";
  }
}

}  // namespace mp3info

#pragma once

// One MPEG audio frame header of any version (1, 2, 2.5) and layer (I, II, III): its fields by
// name, its tables, and the header decoded from its four bytes. Both readings read headers
// through it; the standard reading takes the fields and tables only, since it accepts a header
// the decoder refuses (bitrate index 15, sampling index 3).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/common/facts.h"

namespace mp3info {

inline constexpr std::size_t kMpegHeaderSize = 4;

// The fields of the header at `bytes`, which holds at least kMpegHeaderSize bytes.
// Eleven sync bits: b0 and the top three bits of b1.
constexpr bool HeaderHasSync(const unsigned char* bytes) {
  return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}
// nullopt for the reserved value.
constexpr std::optional<MpegVersion> HeaderVersion(const unsigned char* bytes) {
  switch ((bytes[1] >> 3) & 0x3) {
    case 0:
      return MpegVersion::Mpeg25;
    case 2:
      return MpegVersion::Mpeg2;
    case 3:
      return MpegVersion::Mpeg1;
    default:
      return std::nullopt;
  }
}
// 1 to 3; 0 for the reserved value. The field counts down: 11 is Layer I, 01 Layer III.
constexpr std::int32_t HeaderLayer(const unsigned char* bytes) {
  const std::int32_t field = (bytes[1] >> 1) & 0x3;
  return field == 0 ? 0 : 4 - field;
}
// Protection bit 0: two CRC bytes follow the header.
constexpr bool HeaderHasCrc(const unsigned char* bytes) { return (bytes[1] & 0x1) == 0; }
constexpr std::int32_t HeaderBitrateIndex(const unsigned char* bytes) { return bytes[2] >> 4; }
constexpr std::int32_t HeaderSamplingIndex(const unsigned char* bytes) {
  return (bytes[2] >> 2) & 0x3;
}
constexpr bool HeaderPadded(const unsigned char* bytes) { return (bytes[2] & 0x2) != 0; }
// 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel.
constexpr std::int32_t HeaderChannelMode(const unsigned char* bytes) { return bytes[3] >> 6; }

// The codec's short name of a layer ("mp1", "mp2", "mp3"), and the channels of a mode.
std::string_view MpegCodecName(std::int32_t layer);
constexpr std::int32_t ChannelsOfMode(std::int32_t channel_mode) {
  return channel_mode == kSingleChannel ? 1 : 2;
}

// The tables: the kbps of a bitrate index in a version and layer (0 for free format, -1 for the
// forbidden index 15), the Hz of a sampling index (-1 for the reserved index 3), the samples a
// frame holds, and the bytes of Layer III side information after the header (and its CRC).
std::int32_t BitrateKbpsOf(MpegVersion version, std::int32_t layer, std::int32_t bitrate_index);
std::int32_t SamplingRateHzOf(MpegVersion version, std::int32_t sampling_index);
std::int32_t SamplesPerFrameOf(MpegVersion version, std::int32_t layer);
std::size_t SideInfoSizeOf(MpegVersion version, std::int32_t channel_mode);
// The longest frame any header describes: MPEG-2.5 Layer II at 160 kbps and 8 kHz, padded.
inline constexpr std::size_t kMaxFrameLength = 2881;

struct MpegFrameHeader {
  MpegVersion Version = MpegVersion::Mpeg1;
  std::int32_t Layer = 3;          // 1 to 3
  bool HasCrc = false;             // protection bit 0: two CRC bytes follow the header
  std::int32_t BitrateIndex = 0;   // the 4-bit field, 0 to 14
  std::int32_t SamplingIndex = 0;  // the 2-bit field, 0 to 2
  std::int32_t ChannelMode = 0;    // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  std::int32_t BitrateKbps = 0;    // 0 for free format
  std::int32_t SamplingRateHz = 0;
  std::int32_t SamplesPerFrame = 0;
  std::size_t FrameLength = 0;   // bytes, header included; 0 for free format
  bool Padded = false;           // one slot longer than the bitrate gives
  std::size_t SlotSize = 1;      // bytes: 4 in Layer I, else 1
  std::size_t SideInfoSize = 0;  // Layer III only, else 0
};

// nullopt unless the bytes carry the sync and a version, layer, bitrate and sampling rate that
// are not reserved or forbidden. `bytes` holds at least kMpegHeaderSize bytes.
std::optional<MpegFrameHeader> DecodeMpegFrameHeader(const unsigned char* bytes);

// Where a value stands in the MPEG-1 Layer III tables: the bitrate index (0 for free format)
// of `kbps`, the sampling index of `hz`; -1 when the table does not hold it.
std::int32_t Mpeg1Layer3BitrateIndex(std::int32_t kbps);
std::int32_t Mpeg1SamplingIndex(std::int32_t hz);

// The shortest and the longest frame of the bitrate table of `header`'s version and layer at its
// sampling rate, free format aside: what any frame count of such a stream must fit between.
struct FrameLengthRange {
  std::size_t Shortest = 0;
  std::size_t Longest = 0;
};
FrameLengthRange MpegFrameLengths(const MpegFrameHeader& header);

// Whether `next` may follow `first` in one stream: version, layer and sampling rate agree.
bool SameMpegStream(const MpegFrameHeader& first, const MpegFrameHeader& next);

}  // namespace mp3info

#pragma once

// One MPEG audio frame header of any version (1, 2, 2.5) and layer (I, II, III), decoded
// from its four bytes.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mp3info {

enum class MpegVersion : std::uint8_t { Mpeg1, Mpeg2, Mpeg25 };

inline constexpr std::size_t kMpegHeaderSize = 4;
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

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mp3info {

// A frame header as its version lays it out: 2.2 a 3-byte id and a 3-byte size; 2.3 a 4-byte id,
// a 4-byte big-endian size and two flag bytes; 2.4 the same with a synchsafe size and other
// flags.
struct Id3v2FrameHeader {
  std::string_view Id;
  std::string_view SizeBytes;   // as stored
  std::uint64_t Size = 0;       // the data after the header, by the version's rule
  bool Unreadable = false;      // compressed or encrypted
  bool Grouped = false;         // a group byte before the data
  bool Unsynchronised = false;  // this frame alone (2.4)
  bool HasDataLength = false;   // a 4-byte length before the data (2.4)
};

constexpr std::size_t kFrameGroupSize = 1;
constexpr std::size_t kFrameDataLengthSize = 4;

// 6 bytes in version 2.2, 10 in 2.3 and 2.4.
constexpr std::size_t FrameHeaderSize(int major_version) { return major_version == 2 ? 6 : 10; }

// The header at the start of `bytes` in version 2.2, 2.3 or 2.4 (any other reads as 2.4).
// `bytes` holds at least the id and the size; flag bytes it lacks count as zero.
Id3v2FrameHeader ParseFrameHeader(int major_version, std::string_view bytes);

}  // namespace mp3info

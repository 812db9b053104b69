#pragma once

#include <cstdint>
#include <string_view>

namespace mp3info {

// The four bytes at the start of `bytes` (which holds at least four) as a big-endian number.
inline std::uint32_t ReadBe32(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i])};
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Seven bits from each of the four bytes at the start of `bytes`, the top bits ignored: ID3v2's
// synchsafe numbers, whose bytes can never look like the start of an MPEG frame.
inline std::uint32_t ReadSynchsafe32(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i]) & 0x7Fu};
  };
  return byte(0) << 21 | byte(1) << 14 | byte(2) << 7 | byte(3);
}

// The four bytes at the start of `bytes` in synchsafe places, but whole: a byte with its top bit
// set is not masked, so it overlaps the next place up. How the readers take an ID3v2 tag size.
inline std::uint32_t ReadUnmaskedSynchsafe32(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i])};
  };
  return (byte(0) << 21) + (byte(1) << 14) + (byte(2) << 7) + byte(3);
}

}  // namespace mp3info

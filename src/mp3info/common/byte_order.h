#pragma once

#include <cstdint>
#include <string_view>

namespace mp3info {

// The two bytes at the start of `bytes` (which holds at least two) as a big-endian number.
inline std::uint16_t ReadBe16(std::string_view bytes) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                    static_cast<unsigned char>(bytes[1]));
}

// The four bytes at the start of `bytes` (which holds at least four) as a big-endian number.
inline std::uint32_t ReadBe32(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i])};
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The three bytes at the start of `bytes` as a big-endian number.
inline std::uint32_t ReadBe24(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i])};
  };
  return byte(0) << 16 | byte(1) << 8 | byte(2);
}

// The two bytes at the start of `bytes` (which holds at least two) as a little-endian number.
inline std::uint16_t ReadLe16(std::string_view bytes) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[1]) << 8 |
                                    static_cast<unsigned char>(bytes[0]));
}

// The four bytes at the start of `bytes` (which holds at least four) as a little-endian number,
// as APEv2 writes its sizes.
inline std::uint32_t ReadLe32(std::string_view bytes) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i])};
  };
  return byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

// The eight bytes at the start of `bytes` as a little-endian number, as ASF writes its sizes.
inline std::uint64_t ReadLe64(std::string_view bytes) {
  return std::uint64_t{ReadLe32(bytes.substr(4))} << 32 | ReadLe32(bytes);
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

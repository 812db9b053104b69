#pragma once

// The object identifiers the reader looks for, as a file stores them: the first three groups
// of the written form little-endian, the last two as they read.

#include <array>
#include <cstddef>
#include <string_view>

namespace mp3info {

inline constexpr std::size_t kGuidSize = 16;

class Guid {
 public:
  // `text` is the written form, "75B22630-668E-11CF-A6D9-00AA0062CE6C".
  consteval explicit Guid(std::string_view text) {
    constexpr std::array<std::size_t, kGuidSize> kByteAt = {6,  4,  2,  0,  11, 9,  16, 14,
                                                            19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < kGuidSize; ++i) {
      bytes_[i] = static_cast<char>(hex(text[kByteAt[i]]) << 4 | hex(text[kByteAt[i] + 1]));
    }
  }
  constexpr std::string_view bytes() const { return {bytes_.data(), kGuidSize}; }
  constexpr bool operator==(std::string_view stored) const { return stored == bytes(); }

 private:
  static consteval int hex(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }
  std::array<char, kGuidSize> bytes_{};
};

inline constexpr Guid kHeaderObject{"75B22630-668E-11CF-A6D9-00AA0062CE6C"};
inline constexpr Guid kFilePropertiesObject{"8CABDCA1-A947-11CF-8EE4-00C00C205365"};
inline constexpr Guid kStreamPropertiesObject{"B7DC0791-A9B7-11CF-8EE6-00C00C205365"};
inline constexpr Guid kAudioMedia{"F8699E40-5B4D-11CF-A8FD-00805F5C442B"};
inline constexpr Guid kHeaderExtensionObject{"5FBF03B5-A92E-11CF-8EE3-00C00C205365"};
inline constexpr Guid kContentDescriptionObject{"75B22633-668E-11CF-A6D9-00AA0062CE6C"};
inline constexpr Guid kExtendedContentDescriptionObject{"D2D0A440-E307-11D2-97F0-00A0C95EA850"};
inline constexpr Guid kMetadataObject{"C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA"};
inline constexpr Guid kMetadataLibraryObject{"44231C94-9498-49D1-A141-1D134E457054"};

}  // namespace mp3info

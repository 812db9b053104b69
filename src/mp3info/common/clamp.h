#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mp3info {

// A count worked out in 64 bits, as the 32-bit records hold it: at most their largest value.
constexpr std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace mp3info

#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "mp3info/common/facts.h"

namespace mp3info {

// The time of `units` at `units_per_second` in whole milliseconds, truncated as the whole
// seconds are, so that the two never disagree; -1 for a rate of 0. Exact in 64 bits for every
// rate a file states (at most 2^54 units a second).
constexpr std::int64_t MillisecondsOf(std::uint64_t units, std::uint64_t units_per_second) {
  if (units_per_second == 0) return -1;
  constexpr std::uint64_t kMost = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t whole = units / units_per_second;
  if (whole > kMost / 1000 - 1) return static_cast<std::int64_t>(kMost);
  const std::uint64_t rest = units % units_per_second;
  const std::uint64_t fraction = units_per_second <= (std::uint64_t{1} << 54)
                                     ? rest * 1000 / units_per_second
                                     : rest / (units_per_second / 1000 + 1);
  return static_cast<std::int64_t>(whole * 1000 + fraction);
}

// The same of an estimated count of units; the thousands are taken before the division, so
// that a whole count gives the exact time.
constexpr std::int64_t EstimatedMillisecondsOf(double units, std::uint64_t units_per_second) {
  if (units_per_second == 0 || !(units >= 0)) return -1;
  const double milliseconds = units * 1000 / static_cast<double>(units_per_second);
  if (milliseconds >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(milliseconds);
}

// The playing time of `units` at `units_per_second` (> 0): whole seconds, held to what the
// field holds, and milliseconds, both truncated.
inline void SetPlayTime(AudioFacts& audio, std::uint64_t units, std::uint64_t units_per_second) {
  audio.Seconds = static_cast<std::int32_t>(
      std::min<std::uint64_t>(units / units_per_second, std::numeric_limits<std::int32_t>::max()));
  audio.Milliseconds = MillisecondsOf(units, units_per_second);
}

}  // namespace mp3info

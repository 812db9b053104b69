#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mp3info {

// Undoes ID3v2 unsynchronisation: a zero byte right after 0xFF was put there by the writer.
// Fed stored bytes piece by piece, it carries a 0xFF at the end of one piece over to the next.
class UnsyncDecoder {
 public:
  // The bytes of one piece used, as stored and as restored.
  struct Step {
    std::size_t Stored = 0;
    std::uint64_t Restored = 0;
  };

  // Restores at most `wanted` bytes from the start of `stored`, appending them to `out` unless
  // it is null. A zero owed to a 0xFF just taken is left for the next call.
  Step take(std::string_view stored, std::uint64_t wanted, std::string* out);

 private:
  bool after_ff_ = false;
};

// All of `stored` restored.
std::string RestoreUnsynchronised(std::string_view stored);

}  // namespace mp3info

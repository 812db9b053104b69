#include "mp3info/id3/id3v2_unsync.h"

#include <algorithm>
#include <cstring>

namespace mp3info {
namespace {

std::size_t through_first_ff(std::string_view bytes) {
  const void* ff = std::memchr(bytes.data(), 0xFF, bytes.size());
  if (ff == nullptr) return bytes.size();
  return static_cast<std::size_t>(static_cast<const char*>(ff) - bytes.data()) + 1;
}

}  // namespace

// Takes a run up to and with the next 0xFF at once, so that long runs without one (a picture,
// a sparse file's zeros) cost no more than a copy.
UnsyncDecoder::Step UnsyncDecoder::take(std::string_view stored, std::uint64_t wanted,
                                        std::string* out) {
  Step step;
  while (step.Stored < stored.size() && step.Restored < wanted) {
    const std::string_view rest = stored.substr(step.Stored);
    if (after_ff_ && rest.front() == '\0') {
      after_ff_ = false;
      ++step.Stored;
      continue;
    }
    const std::string_view run = rest.substr(
        0, static_cast<std::size_t>(std::min<std::uint64_t>(wanted - step.Restored, rest.size())));
    const std::size_t length = through_first_ff(run);
    if (out != nullptr) out->append(run.substr(0, length));
    after_ff_ = run[length - 1] == '\xFF';
    step.Stored += length;
    step.Restored += length;
  }
  return step;
}

std::string RestoreUnsynchronised(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  UnsyncDecoder().take(stored, stored.size(), &out);
  return out;
}

}  // namespace mp3info

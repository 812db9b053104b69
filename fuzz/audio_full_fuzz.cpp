// The full audio reading of arbitrary bytes at an arbitrary audio offset, the size told truly,
// claimed larger, or not at all: it must end, read within its bounds and give facts in range.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "mp3info/mpeg/audio_full.h"

namespace {

class FuzzFile final : public fileio::RandomAccessFile {
 public:
  FuzzFile(std::string bytes, std::optional<std::uint64_t> size)
      : bytes_(std::move(bytes)), size_(size) {}
  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    // Every read is small, and all of them together cover little more than the window.
    if (size > 16 * 1024) __builtin_trap();
    requested_ += size;
    if (requested_ > 256 * 1024) __builtin_trap();
    if (offset >= bytes_.size()) return 0;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    std::memcpy(buffer, bytes_.data() + offset, count);
    return count;
  }
  std::optional<std::uint64_t> size() override { return size_; }

 private:
  std::string bytes_;
  std::optional<std::uint64_t> size_;
  std::uint64_t requested_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto audio_offset = input.ConsumeIntegralInRange<std::uint64_t>(0, 4096);
  const int size_kind = input.ConsumeIntegralInRange<int>(0, 2);
  const auto extra = input.ConsumeIntegral<std::uint32_t>();
  std::string bytes = input.ConsumeRemainingBytesAsString();
  std::optional<std::uint64_t> told;
  if (size_kind == 0) told = bytes.size();
  if (size_kind == 1) told = bytes.size() + std::uint64_t{extra} * 1024;
  FuzzFile file(std::move(bytes), told);
  const std::optional<mp3info::AudioFacts> facts = mp3info::ReadAudioFull(file, audio_offset);
  if (!facts) return 0;
  if (facts->BitrateIndex < -1 || facts->BitrateIndex > 14 || facts->SamplingIndex < -1 ||
      facts->SamplingIndex > 2 || facts->ChannelMode < 0 || facts->ChannelMode > 3 ||
      facts->Seconds < -1 || facts->BitrateKbps < -1 || facts->SamplingRateHz < 8000 ||
      facts->Layer < 1 || facts->Layer > 3 || facts->FirstFrameOffset < audio_offset ||
      facts->FirstFrameOffset >= audio_offset + mp3info::kSyncWindowSize) {
    __builtin_trap();
  }
  return 0;
}

// The ASF reading of arbitrary bytes, the size told truly, claimed larger, or not at all: it
// must end, keep every text within its bound, read within its budget and give facts in range.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>

#include "mp3info/asf/asf_file.h"
#include "mp3info/asf/header_window.h"
#include "mp3info/common/tag_text.h"
#include "support/bytes_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int size_kind = input.ConsumeIntegralInRange<int>(0, 2);
  const auto extra = input.ConsumeIntegral<std::uint32_t>();
  std::string bytes = input.ConsumeRemainingBytesAsString();
  std::optional<std::uint64_t> told;
  if (size_kind == 0) told = bytes.size();
  if (size_kind == 1) told = bytes.size() + std::uint64_t{extra} * 1024;
  fixtures::BytesFile file(std::move(bytes), told);
  const mp3info::FileFacts facts = mp3info::ReadAsfFile(file);
  if (file.bytes_read > mp3info::kAsfReadBudget) __builtin_trap();
  for (const std::string* text : {&facts.Tags.Title, &facts.Tags.Artist, &facts.Tags.Album,
                                  &facts.Tags.Year, &facts.Tags.Track, &facts.Tags.Genre}) {
    if (text->size() > mp3info::kMaxItemTextSize) __builtin_trap();
  }
  if (!facts.Audio) return 0;
  const mp3info::AudioFacts& audio = *facts.Audio;
  if (audio.Format != "asf" || audio.Seconds < -1 || audio.BitrateKbps < -1 ||
      audio.SamplingRateHz < -1 || audio.SamplingRateHz == 0 || audio.Channels < -1 ||
      audio.Channels == 0 || audio.BitrateIndex != -1 || audio.SamplingIndex != -1 ||
      audio.ChannelMode != -1) {
    __builtin_trap();
  }
  return 0;
}

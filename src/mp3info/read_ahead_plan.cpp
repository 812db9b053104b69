#include "mp3info/read_ahead_plan.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "fileio/paged_file.h"
#include "mp3info/id3/id3v2_standard.h"
#include "mp3info/mpeg/frame_run.h"

namespace mp3info {
namespace {

constexpr std::uint64_t kHeaderSize = 10;
constexpr std::uint64_t kFooterSize = 10;

struct TagSizes {
  std::uint64_t Body = 0;
  bool Footer = false;
};

// The ID3v2 header at the start of `head` (at least kHeaderSize bytes); its size bytes count
// whole, as both readings take them.
std::optional<TagSizes> tag_sizes(std::string_view head) {
  const auto* b = reinterpret_cast<const unsigned char*>(head.data());
  if (b[0] != 'I' || b[1] != 'D' || b[2] != '3') return std::nullopt;
  return TagSizes{(std::uint64_t{b[6]} << 21) + (std::uint64_t{b[7]} << 14) +
                      (std::uint64_t{b[8]} << 7) + std::uint64_t{b[9]},
                  b[3] == 4 && (b[5] & 0x10) != 0};
}

}  // namespace

std::vector<fileio::ByteSpan> ReadAheadSpans(std::string_view head, bool full_read) {
  if (head.size() < kHeaderSize) return {};
  const std::optional<TagSizes> tag = tag_sizes(head);
  if (!tag) return {};
  // The standard reading takes the audio right after the body; full reading after a version 2.4
  // footer too (and after the tags stacked behind this one, which lie past `head`, unseen).
  const std::uint64_t tag_end =
      kHeaderSize + tag->Body + (full_read && tag->Footer ? kFooterSize : 0);
  // A tag within the head run leaves its reader nothing to wait for but the audio's first
  // pages, which lie in or next to that run.
  if (tag_end <= head.size()) return {};
  constexpr std::uint64_t kRun = fileio::PagedFile::kRunSize;
  // Both readings first read this much of the body, after the header.
  const fileio::ByteSpan first_window = {
      kHeaderSize, kHeaderSize + std::min<std::uint64_t>(tag->Body, kId3v2WindowSize)};
  // The tag's last run, where a walk through its frames lands after a picture, and the audio's
  // first: the standard reading reads one frame header there; full reading then walks a
  // stretch of frames where no VBR header settles the audio.
  const std::uint64_t audio_reach = full_read ? kAudioWindowReadSize : kRun;
  const fileio::ByteSpan around_audio = {tag_end > kRun ? tag_end - kRun : 0,
                                         tag_end + audio_reach};
  return {first_window, around_audio};
}

}  // namespace mp3info

#include "mp3info/read_ahead_plan.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "fileio/paged_file.h"
#include "mp3info/id3/id3v2_header.h"
#include "mp3info/id3/id3v2_standard.h"
#include "mp3info/mpeg/frame_run.h"

namespace mp3info {

std::vector<fileio::ByteSpan> ReadAheadSpans(std::string_view head, Reading reading) {
  const bool full_read = reading == Reading::Full;
  // A short head is a short file: the run holds all of it.
  if (head.size() < kId3v2HeaderSize) return {};
  const std::optional<Id3v2Header> tag = ParseId3v2Header(head);
  if (!tag) return {};
  // The standard reading takes the audio right after the body; full reading after a version 2.4
  // footer too (and after the tags stacked behind this one, which lie past `head`, unseen).
  const std::uint64_t tag_end = full_read ? tag->end_of_tag() : tag->end_of_body();
  // A tag within the head run leaves its reader nothing to wait for but the audio's first
  // pages, which lie in or next to that run.
  if (tag_end <= head.size()) return {};
  constexpr std::uint64_t kRun = fileio::PagedFile::kRunSize;
  // Both readings first read this much of the body, after the header.
  const fileio::ByteSpan first_window = {
      kId3v2HeaderSize,
      kId3v2HeaderSize + std::min<std::uint64_t>(tag->BodySize, kId3v2WindowSize)};
  // The tag's last run, where a walk through its frames lands after a picture, and the audio's
  // first: the standard reading reads one frame header there; full reading then walks a
  // stretch of frames where no VBR header settles the audio.
  const std::uint64_t audio_reach = full_read ? kAudioWindowReadSize : kRun;
  const fileio::ByteSpan around_audio = {tag_end > kRun ? tag_end - kRun : 0,
                                         tag_end + audio_reach};
  return {first_window, around_audio};
}

}  // namespace mp3info

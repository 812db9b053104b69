#pragma once

// Where the audio of an MP3 file ends: before the tags that taggers append to it. The full
// reading's; the standard reading leaves out an ID3v1 tag only.

#include <cstdint>
#include <optional>

#include "fileio/file_system.h"

namespace mp3info {

// An APEv2 (or APEv1) tag found by its footer: where its items lie and what the footer says.
struct ApeTagPlace {
  std::uint64_t ItemsOffset = 0;
  std::uint64_t ItemsSize = 0;
  std::uint32_t ItemCount = 0;
  std::uint32_t Version = 0;  // 2000 for APEv2, 1000 for APEv1
  // The whole tag: header (where there is one), items and footer.
  std::uint64_t WholeSize = 0;
};

// The APEv2 tag whose footer ends at `end`, when the whole tag lies at or after `start`.
// One read of the 32-byte footer.
std::optional<ApeTagPlace> FindApeTagEndingAt(fileio::RandomAccessFile& file, std::uint64_t end,
                                              std::uint64_t start);

// The end of the audio in a file of `length` bytes: before an ID3v1 tag, an APEv2 tag and a
// Lyrics3 block (v1 or v2) at its end, in whatever order they were appended. A block counts
// only when it lies wholly at or after `audio_start`. A few small reads near the end.
std::uint64_t FindAudioEnd(fileio::RandomAccessFile& file, std::uint64_t length,
                           std::uint64_t audio_start);

}  // namespace mp3info

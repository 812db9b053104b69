#pragma once

// Where the audio of an MP3 file ends: before the tags that taggers append to it. The full
// reading's; the standard reading leaves out an ID3v1 tag only.

#include <cstdint>

#include "fileio/file_system.h"

namespace mp3info {

// The end of the audio in a file of `length` bytes: before an ID3v1 tag, an APEv2 tag and a
// Lyrics3 block (v1 or v2) at its end, in whatever order they were appended. A block counts
// only when it lies wholly at or after `audio_start`. A few small reads near the end.
std::uint64_t FindAudioEnd(fileio::RandomAccessFile& file, std::uint64_t length,
                           std::uint64_t audio_start);

}  // namespace mp3info

#pragma once

#include <cstddef>
#include <cstdint>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"
#include "mp3info/id3/tag_window.h"

namespace mp3info {

struct Id3v2Tag {
  TagTexts Texts;                 // those the tag has frames for
  std::uint64_t AudioOffset = 0;  // the tag size plus 10
};

// Reads the ID3v2 tag at the start of `file`, whose first three bytes are "ID3".
Id3v2Tag ReadId3v2Tag(fileio::RandomAccessFile& file, std::size_t window_size = kId3v2WindowSize);

}  // namespace mp3info

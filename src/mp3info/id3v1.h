#pragma once

#include "fileio/file_system.h"
#include "mp3info/tag_texts.h"

namespace mp3info {

// The six texts of the ID3v1 tag in the last 128 bytes of `file`; all empty without one.
TagTexts ReadId3v1Tag(fileio::RandomAccessFile& file);

}  // namespace mp3info

#pragma once

// Windows Media Audio and other ASF files: the tags and audio facts their header object holds.

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head`, a file's first bytes, starts with the ASF Header object's GUID.
bool IsAsf(std::string_view head);

// The items and audio facts of the header object at the start of `file`; the data and index
// objects after it are never read. Audio is nullopt when the header holds no audio stream or
// is not there whole.
FileFacts ReadAsfFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

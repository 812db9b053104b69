#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether the file's first bytes are an MP4 file's: an ftyp box at its start.
bool IsMp4(std::string_view head);

// The tags (ilst) and audio of an MP4, M4A or M4B file. Top-level boxes are passed over by
// their sizes, so a moov after the media data costs a seek.
FileFacts ReadMp4File(fileio::RandomAccessFile& file);

}  // namespace mp3info

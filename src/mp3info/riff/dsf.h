#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head` starts a DSF file: its "DSD " chunk.
bool IsDsf(std::string_view head);

// The tags and audio of a DSF file: the ID3v2 tag where the DSD chunk's metadata pointer leads,
// the format chunk's rate, channels and sample count. DSD is one bit a sample, so its bitrate
// is the rate times the channels.
FileFacts ReadDsfFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

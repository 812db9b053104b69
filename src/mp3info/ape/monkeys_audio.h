#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head`, a file's first bytes, starts a Monkey's Audio file ("MAC ").
bool IsApe(std::string_view head);

// A Monkey's Audio file: the header of version 3.98 on (a descriptor, then the header) or of
// the versions before; the time from its block counts, the bitrate the audio bytes (the file
// less the tags at its end) over that time. Tags: APEv2, then ID3v1. Two small reads for the
// header.
FileFacts ReadApeFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

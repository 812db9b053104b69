#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// An Ogg file: "OggS" at its start.
bool IsOgg(std::string_view head);

// The texts and audio of an Ogg file's first stream, Vorbis, Opus or FLAC, from its header
// packets; the time from the last page's granule position where the headers do not tell it.
// A stream of any other codec gives nothing.
FileFacts ReadOggFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

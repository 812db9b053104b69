#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// A FLAC file: "fLaC" at its start.
bool IsFlac(std::string_view head);

// The texts of a FLAC file's VORBIS_COMMENT block and the audio its STREAMINFO block tells; the
// bitrate is the average over the frames after the last metadata block. Other blocks
// (pictures, padding) are passed over by their sizes.
FileFacts ReadFlacFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

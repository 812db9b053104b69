#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head` starts a WAV file: "RIFF" or RF64's "RF64", a size, "WAVE".
bool IsWav(std::string_view head);

// The tags and audio of a WAV file. Items of an ID3v2 tag in an `id3 ` or `ID3 ` chunk come
// first; a LIST/INFO chunk fills those it leaves empty.
FileFacts ReadWavFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

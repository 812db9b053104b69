#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head`, a file's first bytes, starts a Musepack stream: "MPCK" (SV8) or "MP+" (SV7).
bool IsMusepack(std::string_view head);

// A Musepack file. SV8: the stream header packet ("SH") gives the rate, the channels and the
// samples less the silence at the beginning. SV7: the frame count and the rate from its table,
// two channels. The bitrate is the audio bytes (the file less the tags at its end) over that
// time. Tags: APEv2, then ID3v1. One read of the stream's start.
FileFacts ReadMusepackFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

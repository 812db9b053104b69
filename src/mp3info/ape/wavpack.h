#pragma once

#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head`, a file's first bytes, starts with a WavPack block ("wvpk").
bool IsWavPack(std::string_view head);

// A WavPack file: the first block's header gives the rate (from its table, or the rate
// sub-block where the table has none), the channels (mono or stereo, or the channel sub-block)
// and the total samples; the bitrate is the audio bytes (the file less the tags at its end)
// over that time. Tags: APEv2, then ID3v1. One read of the block's start.
FileFacts ReadWavPackFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

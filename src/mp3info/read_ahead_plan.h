#pragma once

// What a reading of a file reads beyond the file's first run, told from that run's bytes: the
// read-ahead asks the disk for it with the other files' reads, before the reader comes.

#include <string_view>
#include <vector>

#include "fileio/warm_plan.h"
#include "mp3info/read_file.h"

namespace mp3info {

// The spans `reading` reads of a file whose first bytes are
// `head`: none unless an ID3v2 tag starts the file and reaches past `head`; else the tag's first
// window and the pages either side of where the reading takes the audio to start, up to the
// first stretch of frames full reading walks.
std::vector<fileio::ByteSpan> ReadAheadSpans(std::string_view head, Reading reading);

}  // namespace mp3info

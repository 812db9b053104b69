#pragma once

// The reading of one file: the one place that decides, from the settings, which readers run.
// The plug-in's read (ReadMp3File, evaluate.h) and the reference host's facts go through it.

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"
#include "settings/mp3_settings.h"

namespace mp3info {

// The standard reading: an ID3v2 tag at the start, else an ID3v1 tag, and one MPEG-1 Layer III
// header right after the tag. The full reading (FullRead=1): ID3v2 of every version and
// encoding, filled in from ID3v1, and audio of any MPEG version and layer, found near the tag.
enum class Reading : std::uint8_t { Standard, Full };

Reading ReadingOf(const settings::TMp3Settings& settings);

// What `reading` finds in `file`.
FileFacts ReadFileFacts(fileio::RandomAccessFile& file, Reading reading);

}  // namespace mp3info

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// Whether `head` starts an AIFF or AIFF-C file: "FORM", a size, "AIFF" or "AIFC".
bool IsAiff(std::string_view head);

// The whole hertz of an 80-bit IEEE 754 extended number (COMM's sample rate), truncated; nullopt
// for a negative number or one beyond 32 bits.
std::optional<std::uint32_t> ExtendedToHz(std::string_view ten_bytes);

// The tags and audio of an AIFF or AIFF-C file. Items of an ID3v2 tag in an `ID3 ` chunk come
// first; NAME (title) and AUTH (artist) fill those it leaves empty.
FileFacts ReadAiffFile(fileio::RandomAccessFile& file);

}  // namespace mp3info

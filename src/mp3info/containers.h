#pragma once

// The containers full reading knows beside MPEG audio, told apart by their first bytes: a file
// whose start one of them claims is read by that one alone, so it never answers MPEG facts
// found by a sync search inside another format's data.

#include <cstddef>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// How many of a file's first bytes the tests below are given (fewer in a shorter file).
inline constexpr std::size_t kContainerHeadSize = 64;

using FileReaderOf = FileFacts (*)(fileio::RandomAccessFile& file);

// The reader of the container whose start `head` is; nullptr for none (MPEG audio, perhaps
// after an ID3v2 tag, or a file of no known format).
FileReaderOf ContainerReaderFor(std::string_view head);

}  // namespace mp3info

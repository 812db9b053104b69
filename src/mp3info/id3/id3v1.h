#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"
#include "mp3info/id3/genre_names.h"

namespace mp3info {

// The name of a genre number; nullopt where it names none.
using GenreNameOf = std::optional<std::string_view> (*)(std::int64_t number);

// The six texts of the ID3v1 tag in the last 128 bytes of `file`; all empty without one. The
// genre byte is named by `genre_name`.
TagTexts ReadId3v1Tag(fileio::RandomAccessFile& file, GenreNameOf genre_name = GenreName);

}  // namespace mp3info

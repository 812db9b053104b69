#pragma once

#include <optional>
#include <string>

#include "mp3info/asf/asf_attributes.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// The six items from an ASF header's attributes: Title, Author (never WM/AlbumArtist),
// WM/AlbumTitle, the first four characters of WM/Year, WM/TrackNumber as stored (a number as
// its decimal), else WM/Track, which counts from 0, plus one; WM/Genre.
TagTexts AsfTagTexts(const AsfAttributes& attributes);

// Whether an encoder marked the stream as of variable bitrate (IsVBR, a nonzero number).
bool AsfMarkedVbr(const AsfAttributes& attributes);

// A value as code page 932 text: a Unicode value up to its terminator, a number as its
// decimal; nullopt for other kinds and for a number too short for its kind.
std::optional<std::string> AsfValueText(const AsfValue& value);

}  // namespace mp3info

#pragma once

#include <cstdint>
#include <optional>

#include "mp3info/common/facts.h"
#include "mp3info/mp4/mp4_box.h"

namespace mp3info {

// The audio facts of the first sound track under `moov`: the time from its mdhd, the rest from
// its first sample entry. `media_bytes` (the mdat payloads) gives the bitrate of ALAC, and of
// AAC where its esds states none. nullopt when no track is sound.
std::optional<AudioFacts> ReadMp4Audio(Mp4Source& source, const Mp4Box& moov,
                                       std::uint64_t media_bytes);

}  // namespace mp3info

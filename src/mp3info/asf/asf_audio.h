#pragma once

// The audio facts an ASF header states: the playing time in the File Properties object, and
// the first audio stream's WAVEFORMATEX in its Stream Properties object.

#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/asf/asf_objects.h"
#include "mp3info/asf/header_window.h"
#include "mp3info/common/facts.h"

namespace mp3info {

// A playing time in whole seconds and in milliseconds, both truncated.
struct PlayTime {
  std::int32_t Seconds = -1;
  std::int64_t Milliseconds = -1;
};

// The play duration less the preroll; nullopt when the object is too short or its Broadcast
// flag says the duration is not valid.
std::optional<PlayTime> ReadPlayTime(HeaderWindow& header, const AsfObject& properties);

// The audio of a Stream Properties object: codec, channels, rate and bitrate (the format's
// average bytes per second); nullopt for a stream of another kind or one too short to say.
// Seconds are left unknown, for the File Properties object to tell; Vbr is set for WMA
// Lossless alone, the attributes may set it for the rest.
std::optional<AudioFacts> ReadAudioStream(HeaderWindow& header, const AsfObject& stream);

// The codec a WAVEFORMATEX format tag names; empty for one we have no name for.
std::string_view CodecOfFormatTag(std::uint16_t format_tag);

// WMA Lossless, whose bitrate follows the music whatever the header says.
inline constexpr std::uint16_t kWmaLosslessFormatTag = 0x0163;

}  // namespace mp3info

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mp3info/common/facts.h"
#include "settings/mp3_settings.h"

namespace mp3info {

// What one read found in one file, as the answers show it: the tag texts (the track padded),
// the playing time, and the indexes into the label tables. An index of -1 means none.
struct TMp3FileInfo : TagTexts {
  std::string PlayTime;
  std::int32_t BitrateIndex = -1;
  std::int32_t SamplingIndex = -1;
  std::int32_t VbrFlag = -1;
  std::int32_t ChannelMode = -1;
  // A bitrate, sampling rate or channel count that no label stands for, as its number; shown
  // where the index is -1.
  std::string BitrateText;
  std::string SamplingText;
  std::string ChannelText;

  bool operator==(const TMp3FileInfo&) const = default;
};

// The record of one read, from what the reading found and the user's settings: the track text
// padded, a VBR file's bitrate shown by the VBR label where the user asks for it, a bitrate or
// sampling rate that no label stands for kept as its number, and the playing time formatted.
TMp3FileInfo AssembleFileInfo(const FileFacts& facts, const settings::TMp3Settings& settings);

}  // namespace mp3info

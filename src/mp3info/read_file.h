#pragma once

// The reference host's read: ReadMp3File's, also giving the audio facts before they become the
// user's labels.

#include <optional>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/audio_header.h"
#include "mp3info/file_info.h"
#include "settings/mp3_settings.h"

namespace mp3info {

// As ReadMp3File (evaluate.h), with what the audio reader found (nullopt for no header) in
// `audio`.
bool ReadMp3FileWithAudio(std::string_view path, const settings::TMp3Settings& settings,
                          TMp3FileInfo& info, fileio::FileSystem& files,
                          std::optional<AudioFacts>& audio);

}  // namespace mp3info

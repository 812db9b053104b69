#pragma once

// One file's read: the record the answers are made from, and the audio facts before they
// become the user's labels (the reference host shows them as numbers).

#include <optional>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/mpeg/audio_standard.h"
#include "mp3info/file_info.h"
#include "settings/mp3_settings.h"

namespace mp3info {

// ReadMp3File (evaluate.h), with what the audio reader found (nullopt for no header) in
// `audio`.
bool ReadMp3FileWithAudio(std::string_view path, const settings::TMp3Settings& settings,
                          TMp3FileInfo& info, fileio::FileSystem& files,
                          std::optional<AudioFacts>& audio);

}  // namespace mp3info

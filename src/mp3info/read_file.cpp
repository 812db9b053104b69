#include "mp3info/read_file.h"

#include "mp3info/mpeg/audio_full.h"
#include "mp3info/id3/id3v1.h"
#include "mp3info/id3/id3v2_standard.h"
#include "mp3info/id3/id3v2_full.h"

namespace mp3info {

bool ReadMp3FileWithAudio(std::string_view path, const settings::TMp3Settings& settings,
                          TMp3FileInfo& info, fileio::FileSystem& files,
                          std::optional<AudioFacts>& audio) {
  info = TMp3FileInfo{};
  audio.reset();
  const auto file = files.open_exclusive_read(path);
  if (!file) return false;
  TagTexts tags;
  if (settings.FullRead) {
    FullTags full = ReadTagsFull(*file);
    tags = std::move(full.Texts);
    audio = ReadAudioFull(*file, full.AudioOffset);
  } else {
    char magic[3] = {};
    std::uint64_t audio_offset = 0;
    // Exactly one tag reader runs: a file led by an ID3v2 tag is never searched for ID3v1.
    if (file->read_at(0, magic, sizeof magic) == sizeof magic &&
        std::string_view(magic, sizeof magic) == "ID3") {
      Id3v2Tag tag = ReadId3v2Tag(*file);
      tags = std::move(tag.Texts);
      audio_offset = tag.AudioOffset;
    } else {
      tags = ReadId3v1Tag(*file);
    }
    audio = ReadAudioHeader(*file, audio_offset);
  }
  info = AssembleFileInfo(tags, audio, settings);
  return true;
}

}  // namespace mp3info

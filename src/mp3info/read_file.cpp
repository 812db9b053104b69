#include "mp3info/read_file.h"

#include <string_view>

#include "mp3info/audio_labels.h"
#include "mp3info/containers.h"
#include "mp3info/evaluate.h"
#include "mp3info/id3/id3v1.h"
#include "mp3info/id3/id3v2_full.h"
#include "mp3info/id3/id3v2_header.h"
#include "mp3info/id3/id3v2_standard.h"
#include "mp3info/mpeg/audio_full.h"
#include "mp3info/mpeg/audio_standard.h"

namespace mp3info {
namespace {

FileFacts read_standard(fileio::RandomAccessFile& file) {
  FileFacts facts;
  char magic[3] = {};
  std::uint64_t audio_offset = 0;
  // Exactly one tag reader runs: a file led by an ID3v2 tag is never searched for ID3v1.
  if (file.read_at(0, magic, sizeof magic) == sizeof magic &&
      StartsWithId3v2(std::string_view(magic, sizeof magic))) {
    Id3v2Tag tag = ReadId3v2Tag(file);
    facts.Tags = std::move(tag.Texts);
    audio_offset = tag.AudioOffset;
  } else {
    facts.Tags = ReadId3v1Tag(file);
  }
  facts.Audio = ReadAudioHeader(file, audio_offset);
  return facts;
}

FileFacts read_full(fileio::RandomAccessFile& file) {
  char head[kContainerHeadSize];
  const std::size_t got = file.read_at(0, head, sizeof head);
  if (const FileReaderOf read_container = ContainerReaderFor(std::string_view(head, got))) {
    FileFacts facts = read_container(file);
    if (facts.Audio) LabelContainerAudio(*facts.Audio);
    return facts;
  }
  FileFacts facts;
  FullTags tags = ReadTagsFull(file);
  facts.Tags = std::move(tags.Texts);
  facts.Audio = ReadAudioFull(file, tags.AudioOffset);
  return facts;
}

}  // namespace

Reading ReadingOf(const settings::TMp3Settings& settings) {
  return settings.FullRead ? Reading::Full : Reading::Standard;
}

FileFacts ReadFileFacts(fileio::RandomAccessFile& file, Reading reading) {
  return reading == Reading::Full ? read_full(file) : read_standard(file);
}

bool ReadMp3File(std::string_view path, const settings::TMp3Settings& settings, TMp3FileInfo& info,
                 fileio::FileSystem& files, std::optional<AudioFacts>* audio) {
  info = TMp3FileInfo{};
  if (audio) audio->reset();
  const auto file = files.open_exclusive_read(path);
  if (!file) return false;
  FileFacts facts = ReadFileFacts(*file, ReadingOf(settings));
  info = AssembleFileInfo(facts, settings);
  if (audio) *audio = std::move(facts.Audio);
  return true;
}

}  // namespace mp3info

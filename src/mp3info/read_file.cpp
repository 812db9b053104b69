#include "mp3info/read_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "fileio/file_span.h"
#include "mp3info/ape/apev2_tag.h"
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

// Some taggers put an ID3v2 tag before a FLAC stream, or before another container's start: the
// container is read past the tag, and the tag's items fill those its own tags leave empty.
std::optional<FileFacts> read_container_after_id3v2(fileio::RandomAccessFile& file,
                                                    std::string_view head) {
  const auto header = ParseId3v2Header(head);
  const auto file_size = file.size();
  if (!header || !file_size || *file_size <= header->end_of_tag()) return std::nullopt;
  const std::uint64_t start = header->end_of_tag();
  char next[kContainerHeadSize];
  const auto wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(sizeof next, *file_size - start));
  const std::size_t got = file.read_at(start, next, wanted);
  if (got < wanted) {
    // What follows the tag is unknown: no sync search may take another format's data for MPEG.
    FileFacts facts;
    facts.Tags = ReadId3v2TagFullAt(file, 0, start);
    return facts;
  }
  const FileReaderOf read_container = ContainerReaderFor(std::string_view(next, got));
  if (!read_container) return std::nullopt;
  fileio::FileSpan container(file, start, *file_size - start);
  FileFacts facts = read_container(container);
  FillEmptyItems(facts.Tags, ReadId3v2TagFullAt(file, 0, start));
  return facts;
}

FileFacts read_full(fileio::RandomAccessFile& file) {
  char head[kContainerHeadSize];
  const std::size_t got = file.read_at(0, head, sizeof head);
  std::optional<FileFacts> container;
  if (const FileReaderOf read_container = ContainerReaderFor(std::string_view(head, got))) {
    container = read_container(file);
  } else if (StartsWithId3v2(std::string_view(head, got))) {
    container = read_container_after_id3v2(file, std::string_view(head, got));
  }
  if (container) {
    if (container->Audio) LabelContainerAudio(*container->Audio);
    return std::move(*container);
  }
  FileFacts facts;
  // Some players and gain tools append an APEv2 tag to MP3 files; it ranks between the tags.
  FullTags tags = ReadTagsFull(file, kId3v2WindowSize, ReadApev2Tag(file));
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

#pragma once

#include <cstddef>
#include <cstdint>

#include "fileio/file_system.h"
#include "mp3info/common/facts.h"
#include "mp3info/id3/tag_window.h"

namespace mp3info {

struct FullTags {
  // Code page 932 bytes; the track as the tag spells it, not padded.
  TagTexts Texts;
  // Where the audio starts: after the ID3v2 tag, its footer and any tags stacked right after
  // it; 0 without a tag.
  std::uint64_t AudioOffset = 0;
};

// Reads the tags of `file` as the common players do: an ID3v2 tag of version 2.2, 2.3 or 2.4 at
// the start, in any of its four text encodings, each item it leaves empty taken from
// `end_tag` (the texts of another tag of the file, which the players rank above ID3v1), then
// from an ID3v1 tag at the end, genre numbers up to 191 named. Texts in UTF-16 or UTF-8 are
// converted to code page 932; texts of encoding 0 keep their bytes. Whatever the file claims,
// it costs a window of `window_size` bytes and at most kMaxItemTextSize per item.
FullTags ReadTagsFull(fileio::RandomAccessFile& file, std::size_t window_size = kId3v2WindowSize,
                      const TagTexts& end_tag = {});

// Reads the frames of an ID3v2 tag that another container holds at `offset`, in a chunk of
// `size` bytes that the tag never reads beyond; nothing else of the file (no ID3v1 tag, no tags
// stacked after it). Empty texts where no tag starts there.
TagTexts ReadId3v2TagFullAt(fileio::RandomAccessFile& file, std::uint64_t offset,
                            std::uint64_t size, std::size_t window_size = kId3v2WindowSize);

}  // namespace mp3info

// The full tag reading of arbitrary file bytes: it ends, keeps every text within its bound,
// reads no more than a few passes over the file whatever sizes the tags claim, and gives the
// same texts and audio offset through a window of 16 bytes as through the usual one.

#include <cstdint>
#include <optional>
#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/id3v2_full.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio::MemoryFileSystem files;
  files.add("C:\\a.mp3", std::string(reinterpret_cast<const char*>(data), size));
  const auto file = files.open_exclusive_read("C:\\a.mp3");
  // A small window as well as the usual one: more of the reading crosses window edges.
  std::optional<mp3info::FullTags> first;
  for (const std::size_t window : {std::size_t{16}, mp3info::kId3v2WindowSize}) {
    const std::uint64_t before = files.bytes_read();
    const mp3info::FullTags tags = mp3info::ReadTagsFull(*file, window);
    for (const std::string* text : {&tags.Texts.Title, &tags.Texts.Artist, &tags.Texts.Album,
                                    &tags.Texts.Year, &tags.Texts.Track, &tags.Texts.Genre}) {
      if (text->size() > mp3info::kMaxItemTextSize) __builtin_trap();
    }
    if (files.bytes_read() - before > 8 * (std::uint64_t{size} + window)) __builtin_trap();
    if (!first) {
      first = tags;
    } else if (tags.Texts != first->Texts || tags.AudioOffset != first->AudioOffset) {
      __builtin_trap();
    }
  }
  return 0;
}

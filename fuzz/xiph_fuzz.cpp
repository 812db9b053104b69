// The FLAC and Ogg readings of arbitrary file bytes: they end, keep every text within its bound
// and read no more than a few passes over the file plus the bounded tail, whatever sizes the
// blocks, pages and comments claim.

#include <cstdint>
#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/xiph/flac_file.h"
#include "mp3info/xiph/ogg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio::MemoryFileSystem files;
  files.add("C:\\a.ogg", std::string(reinterpret_cast<const char*>(data), size));
  const auto file = files.open_exclusive_read("C:\\a.ogg");
  for (const auto reader : {&mp3info::ReadFlacFile, &mp3info::ReadOggFile}) {
    const std::uint64_t before = files.bytes_read();
    const mp3info::FileFacts facts = reader(*file);
    for (const std::string* text : {&facts.Tags.Title, &facts.Tags.Artist, &facts.Tags.Album,
                                    &facts.Tags.Year, &facts.Tags.Track, &facts.Tags.Genre}) {
      if (text->size() > mp3info::kMaxItemTextSize) __builtin_trap();
    }
    if (facts.Audio && facts.Audio->Seconds < -1) __builtin_trap();
    // The tail search reads at most the largest page and the short tail once each.
    if (files.bytes_read() - before > 8 * std::uint64_t{size} + 96 * 1024) __builtin_trap();
  }
  return 0;
}

// The MP4 reader on arbitrary file bytes: it ends, keeps every text within its bound, and reads
// a bounded number of bytes whatever sizes the boxes claim.

#include <cstdint>
#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/mp4/mp4_file.h"
#include "mp3info/mp4/mp4_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio::MemoryFileSystem files;
  files.add("C:\\a.m4a", std::string(reinterpret_cast<const char*>(data), size));
  const auto file = files.open_exclusive_read("C:\\a.m4a");
  const mp3info::FileFacts facts = mp3info::ReadMp4File(*file);
  for (const std::string* text : {&facts.Tags.Title, &facts.Tags.Artist, &facts.Tags.Album,
                                  &facts.Tags.Year, &facts.Tags.Track, &facts.Tags.Genre}) {
    if (text->size() > 2 * mp3info::kMaxItemTextSize) __builtin_trap();
  }
  if (files.bytes_read() > 64 * (std::uint64_t{size} + mp3info::Mp4Source::kBlockSize)) {
    __builtin_trap();
  }
  return 0;
}

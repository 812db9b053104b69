// The WAV, AIFF and DSF readers on arbitrary file bytes: each ends, keeps every text within its
// bound and reads a bounded number of bytes whatever sizes the chunks and tags claim.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/riff/aiff.h"
#include "mp3info/riff/dsf.h"
#include "mp3info/riff/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio::MemoryFileSystem files;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Each reader sees the input under its own magic as well as under none.
  for (const char* magic : {"", "RIFF", "RF64", "FORM", "DSD "}) {
    std::string input = bytes;
    if (*magic != '\0') input.replace(0, std::min<std::size_t>(4, input.size()), magic);
    files.add("C:\\a.wav", input);
    const auto file = files.open_exclusive_read("C:\\a.wav");
    for (const auto read : {&mp3info::ReadWavFile, &mp3info::ReadAiffFile, &mp3info::ReadDsfFile}) {
      const std::uint64_t before = files.bytes_read();
      const mp3info::FileFacts facts = read(*file);
      const mp3info::TagTexts& tags = facts.Tags;
      for (const std::string* text :
           {&tags.Title, &tags.Artist, &tags.Album, &tags.Year, &tags.Track, &tags.Genre}) {
        if (text->size() > mp3info::kMaxItemTextSize) __builtin_trap();
      }
      if (files.bytes_read() - before > 8 * (std::uint64_t{input.size()} + 16 * 1024)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}

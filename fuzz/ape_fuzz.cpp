// The APEv2 tag and the Monkey's Audio, WavPack and Musepack readers on arbitrary file bytes:
// they end, keep every text within its bound, and read a bounded amount whatever sizes the
// headers, packets and items claim.

#include <cstdint>
#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/ape/apev2_tag.h"
#include "mp3info/ape/monkeys_audio.h"
#include "mp3info/ape/musepack.h"
#include "mp3info/ape/wavpack.h"
#include "mp3info/common/tag_text.h"

namespace {

void check_texts(const mp3info::TagTexts& texts) {
  for (const std::string* text :
       {&texts.Title, &texts.Artist, &texts.Album, &texts.Year, &texts.Track, &texts.Genre}) {
    if (text->size() > mp3info::kMaxItemTextSize) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio::MemoryFileSystem files;
  files.add("C:\\a.ape", std::string(reinterpret_cast<const char*>(data), size));
  const auto file = files.open_exclusive_read("C:\\a.ape");
  // The APEv2 tag's eight windows, each at most one text long; the headers and the other
  // tags' small reads besides.
  constexpr std::uint64_t kMostBytes = 8 * mp3info::kMaxItemTextSize + 64 * 1024;
  for (auto* read :
       {&mp3info::ReadApeFile, &mp3info::ReadWavPackFile, &mp3info::ReadMusepackFile}) {
    const std::uint64_t before = files.bytes_read();
    check_texts(read(*file).Tags);
    if (files.bytes_read() - before > kMostBytes) __builtin_trap();
  }
  check_texts(mp3info::ReadApev2Tag(*file));
  return 0;
}

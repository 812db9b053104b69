/*
 * Compares a file's standard and full readings through one open handle, and tells whether full
 * reading adds audio or adds any of six tag texts.
 */
#include "host/full_read_hint.h"

#include "mp3info/read_file.h"

namespace host {

bool FullReadingFindsMore(fileio::FileSystem& files, const std::string& path) {
  const auto file = files.open_exclusive_read(path);
  if (!file) return false;
  const mp3info::FileFacts standard = mp3info::ReadFileFacts(*file, mp3info::Reading::Standard);
  const mp3info::FileFacts full = mp3info::ReadFileFacts(*file, mp3info::Reading::Full);
  if (!standard.Audio && full.Audio) return true;
  for (auto text :
       {&mp3info::TagTexts::Title, &mp3info::TagTexts::Artist, &mp3info::TagTexts::Album,
        &mp3info::TagTexts::Year, &mp3info::TagTexts::Track, &mp3info::TagTexts::Genre}) {
    // A text that both readings find counts for nothing, even when the two texts differ.
    if ((standard.Tags.*text).empty() && !(full.Tags.*text).empty()) return true;
  }
  return false;
}

}  // namespace host

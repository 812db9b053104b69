#include "mp3info/ape/end_tags.h"

#include "mp3info/ape/apev2_tag.h"
#include "mp3info/common/clamp.h"
#include "mp3info/id3/genre_names.h"
#include "mp3info/id3/id3v1.h"
#include "mp3info/mpeg/audio_end.h"

namespace mp3info {

TagTexts ReadEndTags(fileio::RandomAccessFile& file) {
  TagTexts texts = ReadApev2Tag(file);
  const TagTexts v1 = ReadId3v1Tag(file, PlayersGenreName);
  for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                      &TagTexts::Track, &TagTexts::Genre}) {
    if ((texts.*member).empty()) texts.*member = v1.*member;
  }
  return texts;
}

std::uint64_t AudioBytes(fileio::RandomAccessFile& file, std::uint64_t length,
                         std::uint64_t audio_start) {
  const std::uint64_t end = FindAudioEnd(file, length, audio_start);
  return end > audio_start ? end - audio_start : 0;
}

std::int32_t WholeSeconds(std::uint64_t samples, std::uint32_t rate) {
  return ClampToInt32(static_cast<std::int64_t>(samples / rate));
}

std::int32_t AverageKbps(std::uint64_t bytes, std::uint64_t samples, std::uint32_t rate) {
  if (samples == 0 || rate == 0) return -1;
  const double kbps =
      static_cast<double>(bytes) * 8.0 * rate / static_cast<double>(samples) / 1000.0;
  return kbps >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(kbps);
}

}  // namespace mp3info

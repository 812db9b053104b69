/*
 * Recognises MP4 by its ftyp box and walks the top-level boxes once, keeping the first moov and
 * summing every mdat payload, then reads tags and audio from that moov.
 */
#include "mp3info/mp4/mp4_file.h"

#include "mp3info/mp4/mp4_audio.h"
#include "mp3info/mp4/mp4_box.h"
#include "mp3info/mp4/mp4_tags.h"

namespace mp3info {

bool IsMp4(std::string_view head) { return head.size() >= 8 && head.substr(4, 4) == "ftyp"; }

FileFacts ReadMp4File(fileio::RandomAccessFile& file) {
  Mp4Source source(file);
  std::optional<Mp4Box> moov;
  std::uint64_t media_bytes = 0;
  ForEachMp4Box(source, 0, source.end(), true, [&](const Mp4Box& box) {
    if (box.is("moov") && !moov) moov = box;
    if (box.is("mdat")) media_bytes += box.payload_size();
    return true;
  });
  FileFacts facts;
  // Without a moov, tags and audio stay at their defaults.
  if (!moov) return facts;
  facts.Tags = ReadMp4Tags(source, *moov);
  facts.Audio = ReadMp4Audio(source, *moov, media_bytes);
  return facts;
}

}  // namespace mp3info

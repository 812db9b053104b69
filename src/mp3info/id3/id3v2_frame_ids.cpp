/*
 * Maps frame ids of all three versions to the items read, and each item to the TagTexts field it
 * fills.
 */
#include "mp3info/id3/id3v2_frame_ids.h"

namespace mp3info {

std::optional<TagItem> ItemOfFrameId(std::string_view id) {
  struct Entry {
    std::string_view V22Id;
    std::string_view Id;
    TagItem Item;
  };
  // An empty V22Id marks a 2.4-only frame; the empty-id check below keeps it from matching.
  static constexpr Entry kEntries[] = {
      {"TT2", "TIT2", TagItem::Title},      {"TP1", "TPE1", TagItem::Artist},
      {"TAL", "TALB", TagItem::Album},      {"TYE", "TYER", TagItem::Year},
      {"", "TDRC", TagItem::RecordingTime}, {"TRK", "TRCK", TagItem::Track},
      {"TCO", "TCON", TagItem::Genre},
  };
  if (id.empty()) return std::nullopt;
  for (const Entry& entry : kEntries) {
    if (id == entry.V22Id || id == entry.Id) return entry.Item;
  }
  return std::nullopt;
}

std::string& TextOf(TagItem item, TagTexts& texts) {
  switch (item) {
    case TagItem::Title:
      return texts.Title;
    case TagItem::Artist:
      return texts.Artist;
    case TagItem::Album:
      return texts.Album;
    case TagItem::Year:
    case TagItem::RecordingTime:
      return texts.Year;
    case TagItem::Track:
      return texts.Track;
    // Genre breaks out to the final return, which also catches any value outside the enum.
    case TagItem::Genre:
      break;
  }
  return texts.Genre;
}

}  // namespace mp3info

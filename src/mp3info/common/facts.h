#pragma once

#include <string>

namespace mp3info {

// The six texts a tag reader finds, as the file holds them (Shift-JIS bytes, the track number
// not yet padded); a text the tag lacks is empty.
struct TagTexts {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Track;
  std::string Genre;

  bool operator==(const TagTexts&) const = default;
};

}  // namespace mp3info

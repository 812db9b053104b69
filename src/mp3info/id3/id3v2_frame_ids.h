#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mp3info/common/facts.h"

namespace mp3info {

// The frames an item is read from. RecordingTime is version 2.4's date, whose first four
// characters are the year.
enum class TagItem { Title, Artist, Album, Year, RecordingTime, Track, Genre };

// The item a frame id stands for in any version: "TT2" (2.2) as "TIT2"; nullopt for the others.
std::optional<TagItem> ItemOfFrameId(std::string_view id);

// Where an item's text goes; RecordingTime fills the year.
std::string& TextOf(TagItem item, TagTexts& texts);

}  // namespace mp3info

#pragma once

// The plug-in's items as the tool names them: the macro letter, the listing's name and the key
// JSON, TSV's header and --template use.

#include <string_view>

namespace host {

struct MacroItem {
  char letter;
  std::string_view name;
  std::string_view key;
};

inline constexpr MacroItem kMacroItems[] = {
    {'P', "artist", "artist"}, {'T', "title", "title"},       {'A', "album", "album"},
    {'N', "track", "track"},   {'Y', "year", "year"},         {'G', "genre", "genre"},
    {'S', "time", "time"},     {'B', "bitrate", "bitrate"},   {'F', "sampling", "sampling"},
    {'V', "CBR/VBR", "mode"},  {'C', "channels", "channels"},
};

// The default composition's key, after the items.
inline constexpr std::string_view kDefaultKey = "default";

// The first item that is read from the audio (S); the ones before it are the tag's texts.
inline constexpr std::size_t kFirstAudioItem = 6;

}  // namespace host

#pragma once

// The keys of the plug-in's section of the settings file: the one place their names are spelled.

#include <string_view>

namespace settings {

inline constexpr std::string_view kCountKey = "Default";        // entries of the composition
inline constexpr std::string_view kEntryKeyPrefix = "Default";  // + index: one entry
inline constexpr std::string_view kTrackKey = "DataN";
inline constexpr std::string_view kTimeKey = "DataS";
inline constexpr std::string_view kBitrateKey = "DataB";
inline constexpr std::string_view kSamplingKey = "DataF";
inline constexpr std::string_view kVbrKey = "DataV";
inline constexpr std::string_view kChannelKey = "DataC";
// "1" turns full reading on; any other value, or none, leaves it off.
inline constexpr std::string_view kFullReadKey = "FullRead";
// The parameter dialog's last choice.
inline constexpr std::string_view kKindKey = "Kind";

}  // namespace settings

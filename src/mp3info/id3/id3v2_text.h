#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mp3info {

// A text frame's first value in code page 932, from its encoding byte on: encoding 0 keeps its
// bytes (the system's code page in practice), 1 is UTF-16 with a byte-order mark (little-endian
// without one, as Windows writers mean), 2 UTF-16BE, 3 UTF-8. nullopt for an unknown encoding.
// In version 2.4 a zero separates values; the first is taken.
std::optional<std::string> DecodeFrameText(std::string_view data);

}  // namespace mp3info

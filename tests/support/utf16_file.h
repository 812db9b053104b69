#pragma once

// Settings files in UTF-16, as the Windows profile functions keep them.

#include <string>
#include <string_view>

namespace fixtures {

// ASCII text in UTF-16LE after its byte-order mark.
inline std::string utf16le_file(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes.append({c, '\0'});
  return bytes;
}

}  // namespace fixtures

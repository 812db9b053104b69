#include <algorithm>
#include <string>

#include "text/iconv_posix.h"
#include "text/shift_jis.h"

namespace text {

std::string utf8_to_sjis(std::string_view utf8) {
  thread_local Iconv converter("CP932", "UTF-8");
  // ASCII is the same in both encodings (code page 932 keeps 0x5C and 0x7E as they are).
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || !converter.ok()) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  // A character that cannot be converted becomes "?", all its bytes.
  converter.convert(
      utf8.data(), utf8.size(), out, [](std::string& text, const char* rest, std::size_t left) {
        text += '?';
        std::size_t skip = 1;
        while (skip < left && (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80) {
          ++skip;
        }
        return skip;
      });
  return out;
}

}  // namespace text

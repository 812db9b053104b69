#include <string>

#include "text/iconv_posix.h"
#include "text/shift_jis.h"

namespace text {
namespace {

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// ASCII is the same in both encodings (code page 932 keeps 0x5C and 0x7E as they are).
// Input that cannot be converted becomes `replacement`; in UTF-8 input, the whole character.
std::string convert(std::string_view input, Iconv& converter, bool from_utf8,
                    std::string_view replacement) {
  if (is_ascii(input) || !converter.ok()) return std::string(input);
  std::string out;
  out.reserve(input.size() * 2);
  converter.convert(input.data(), input.size(), out,
                    [&](std::string& text, const char* rest, std::size_t left) {
                      text += replacement;
                      std::size_t skip = 1;
                      while (from_utf8 && skip < left &&
                             (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80) {
                        ++skip;
                      }
                      return skip;
                    });
  return out;
}

}  // namespace

std::string sjis_to_utf8(std::string_view sjis) {
  thread_local Iconv converter("UTF-8", "CP932");
  return convert(sjis, converter, false, "\xEF\xBF\xBD");  // U+FFFD for a byte not Shift-JIS
}

std::string utf8_to_sjis(std::string_view utf8) {
  thread_local Iconv converter("CP932", "UTF-8");
  return convert(utf8, converter, true, "?");
}

}  // namespace text

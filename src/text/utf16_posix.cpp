/*
 * Decodes Shift-JIS to UTF-16 with the platform's iconv converter from CP932, and gives nullopt
 * rather than a replacement when any input cannot be converted or the converter failed to open.
 */
#include "text/iconv_posix.h"
#include "text/utf16.h"

namespace text {

std::optional<std::u16string> sjis_to_utf16_exact(std::string_view sjis) {
  thread_local Iconv converter("UTF-16LE", "CP932");
  if (!converter.ok()) return std::nullopt;
  std::string units;
  // The handler returns 0, so convert gives up at the first byte iconv rejects.
  if (!converter.convert(sjis.data(), sjis.size(), units,
                         [](std::string&, const char*, std::size_t) { return std::size_t{0}; })) {
    return std::nullopt;
  }
  std::u16string out(units.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each unit is two bytes, low byte first, as UTF-16LE orders them.
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                   static_cast<unsigned char>(units[2 * i + 1]) << 8);
  }
  return out;
}

}  // namespace text

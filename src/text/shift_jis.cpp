#include "text/shift_jis.h"

#include "text/cp932.h"

namespace text {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

void append_utf8(std::string& out, char16_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | character >> 6);
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | character >> 12);
    out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

}  // namespace

bool ends_with_single_byte_backslash(std::string_view text) {
  // The role of a byte depends on everything before it, so walk from the start.
  std::size_t i = 0;
  bool last_is_backslash = false;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_sjis_lead_byte(byte) && i + 1 < text.size()) {
      last_is_backslash = false;
      i += 2;
    } else {
      last_is_backslash = byte == '\\';
      i += 1;
    }
  }
  return last_is_backslash;
}

std::string fold_ascii_case(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(folded[i]);
    if (is_sjis_lead_byte(byte)) {
      ++i;  // keep the trail byte
    } else if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return folded;
}

// By our own table rather than the platform's converter, which on Windows takes a lead byte
// and the byte after it for one character even where that byte cannot be its second.
std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  for (std::size_t i = 0; i < sjis.size();) {
    const auto first = static_cast<unsigned char>(sjis[i]);
    if (is_sjis_lead_byte(first) && i + 1 < sjis.size()) {
      const auto code =
          static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(sjis[i + 1]));
      if (const auto character = cp932_to_unicode(code)) {
        append_utf8(out, *character);
        i += 2;
        continue;
      }
    }
    // A lead byte without its pair stands alone: the byte after it is read anew.
    if (const auto character = cp932_to_unicode(first)) {
      append_utf8(out, *character);
    } else {
      out += kReplacementCharacter;
    }
    ++i;
  }
  return out;
}

}  // namespace text

#pragma once

#include <cstddef>
#include <string_view>

#include "text/shift_jis.h"

namespace mp3info {

// The most bytes of one item's text that a read keeps; the rest of a longer text is not read.
// Far above any real title, it bounds what a file can cost in memory whatever its tag claims.
constexpr std::size_t kMaxItemTextSize = 64 * 1024;

// A tag text ends at its first zero byte: the host reads answers as zero-terminated texts, and
// most tagging tools end every text with a zero.
constexpr std::string_view UntilFirstZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// Removes trailing bytes 0x00-0x20 (zeros, control bytes and blanks). A Shift-JIS trail byte is
// never in that range, so no character is cut in half.
constexpr std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// The first `count` characters of a code page 932 text (a year from the start of a date).
constexpr std::string_view FirstSjisCharacters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (; end < text.size() && count > 0; --count) {
    end += text::is_sjis_lead_byte(static_cast<unsigned char>(text[end])) ? 2 : 1;
  }
  return text.substr(0, end < text.size() ? end : text.size());
}

// The first `count` characters of a UTF-8 text: a byte 10xxxxxx continues a character.
constexpr std::string_view FirstUtf8Characters(std::string_view utf8, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < utf8.size(); ++end) {
    if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return utf8.substr(0, end);
}

}  // namespace mp3info

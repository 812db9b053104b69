#include "mp3info/riff/chunk_text.h"

#include <algorithm>

#include "mp3info/common/tag_text.h"
#include "text/cp932.h"

namespace mp3info {
namespace {

// How many bytes the UTF-8 sequence led by `lead` holds; 0 for a byte no sequence starts with.
std::size_t utf8_sequence_size(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `text` is well-formed UTF-8: no stray byte, no sequence cut short, overlong, a
// surrogate or beyond U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t size = utf8_sequence_size(lead);
    if (size == 0 || text.size() - i < size) return false;
    for (std::size_t k = 1; k < size; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    if (size > 1) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
          (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return false;
      }
    }
    i += size;
  }
  return true;
}

bool has_non_ascii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

}  // namespace

std::string ChunkText(std::string_view stored) {
  const std::string_view text = UntilFirstZero(stored.substr(0, kMaxItemTextSize));
  if (has_non_ascii(text) && is_valid_utf8(text)) return text::utf8_to_cp932(text);
  return std::string(text);
}

std::string YearOfDate(std::string_view date) { return std::string(FirstSjisCharacters(date, 4)); }

}  // namespace mp3info

#include "mp3info/id3/id3v2_text.h"

#include "mp3info/common/tag_text.h"
#include "text/cp932.h"

namespace mp3info {
namespace {

// The text up to its terminator: one zero byte, or two on a code unit boundary in UTF-16. A
// last byte that is no whole code unit (a one-byte terminator, an odd frame size) is no part of
// the text.
std::string_view first_value(std::string_view text, bool utf16) {
  if (!utf16) return UntilFirstZero(text);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    if (text[i] == '\0' && text[i + 1] == '\0') return text.substr(0, i);
  }
  return text.substr(0, text.size() - text.size() % 2);
}

}  // namespace

std::optional<std::string> DecodeFrameText(std::string_view data) {
  if (data.empty()) return std::string();
  const auto encoding = static_cast<unsigned char>(data[0]);
  data.remove_prefix(1);
  switch (encoding) {
    case 0:
      return std::string(first_value(data, false));
    case 1: {
      std::string_view value = first_value(data, true);
      auto order = text::ByteOrder::Little;
      if (value.starts_with("\xFE\xFF")) order = text::ByteOrder::Big;
      if (value.starts_with("\xFE\xFF") || value.starts_with("\xFF\xFE")) value.remove_prefix(2);
      return text::utf16_to_cp932(value, order);
    }
    case 2: {
      std::string_view value = first_value(data, true);
      if (value.starts_with("\xFE\xFF")) value.remove_prefix(2);
      return text::utf16_to_cp932(value, text::ByteOrder::Big);
    }
    case 3: {
      std::string_view value = first_value(data, false);
      if (value.starts_with("\xEF\xBB\xBF")) value.remove_prefix(3);
      return text::utf8_to_cp932(value);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace mp3info

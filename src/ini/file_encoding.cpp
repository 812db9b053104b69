#include "ini/file_encoding.h"

#include "text/utf16.h"

namespace ini {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool is_utf16(Encoding encoding) {
  return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

char16_t unit_at(std::string_view bytes, std::size_t i, Encoding encoding) {
  const auto first = static_cast<unsigned char>(bytes[i]);
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  return static_cast<char16_t>(encoding == Encoding::Utf16Le ? first | second << 8
                                                             : first << 8 | second);
}

RawLine take_byte_line(std::string_view& rest) {
  const std::size_t end = rest.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    const RawLine line{rest, {}};
    rest.remove_prefix(rest.size());
    return line;
  }
  const std::size_t end_size = rest.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  const RawLine line{rest.substr(0, end), rest.substr(end, end_size)};
  rest.remove_prefix(end + end_size);
  return line;
}

RawLine take_utf16_line(std::string_view& rest, Encoding encoding) {
  for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
    const char16_t unit = unit_at(rest, i, encoding);
    if (unit != u'\r' && unit != u'\n') continue;
    std::size_t end_size = 2;
    if (unit == u'\r' && i + 3 < rest.size() && unit_at(rest, i + 2, encoding) == u'\n') {
      end_size = 4;
    }
    const RawLine line{rest.substr(0, i), rest.substr(i, end_size)};
    rest.remove_prefix(i + end_size);
    return line;
  }
  const RawLine line{rest, {}};
  rest.remove_prefix(rest.size());
  return line;
}

}  // namespace

Encoding detect_encoding(std::string_view contents) {
  if (contents.starts_with(kUtf16LeMark)) return Encoding::Utf16Le;
  if (contents.starts_with(kUtf16BeMark)) return Encoding::Utf16Be;
  if (contents.starts_with(kUtf8Mark)) return Encoding::Utf8Bom;
  return Encoding::Bytes;
}

std::string_view byte_order_mark(Encoding encoding) {
  switch (encoding) {
    case Encoding::Bytes:
      return {};
    case Encoding::Utf8Bom:
      return kUtf8Mark;
    case Encoding::Utf16Le:
      return kUtf16LeMark;
    case Encoding::Utf16Be:
      return kUtf16BeMark;
  }
  return {};
}

RawLine take_line(std::string_view& rest, Encoding encoding) {
  return is_utf16(encoding) ? take_utf16_line(rest, encoding) : take_byte_line(rest);
}

std::string decode_line(std::string_view raw, Encoding encoding) {
  if (!is_utf16(encoding)) return std::string(raw);
  std::u16string units(raw.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = unit_at(raw, 2 * i, encoding);
  return text::utf16_to_sjis(units);
}

std::optional<std::string> encode_line(std::string_view sjis, Encoding encoding) {
  if (!is_utf16(encoding)) return std::string(sjis);
  const auto units = text::sjis_to_utf16_exact(sjis);
  // The few characters code page 932 has twice would come back as the other form.
  if (!units || text::utf16_to_sjis(*units) != sjis) return std::nullopt;
  std::string bytes;
  bytes.reserve(units->size() * 2);
  for (const char16_t unit : *units) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    if (encoding == Encoding::Utf16Le) {
      bytes.append({low, high});
    } else {
      bytes.append({high, low});
    }
  }
  return bytes;
}

bool is_whole_utf16(std::string_view body, Encoding encoding) {
  return !is_utf16(encoding) || body.size() % 2 == 0;
}

}  // namespace ini

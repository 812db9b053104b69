/*
 * Finds a settings file's encoding from its byte-order mark and splits its contents into raw lines
 * without converting them. Byte-encoded lines are cut at CR or LF bytes. UTF-16 lines are cut at
 * CR or LF code units, read two bytes at a time in the detected byte order, so a 0x0D or 0x0A byte
 * inside another character never ends a line. decode_line and encode_line convert UTF-16 lines to
 * and from Shift-JIS through the cp932 helpers, and pass byte-encoded lines through unchanged.
 */
#include "ini/file_encoding.h"

#include "text/cp932.h"

namespace ini {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

text::ByteOrder byte_order(Encoding encoding) {
  return encoding == Encoding::Utf16Le ? text::ByteOrder::Little : text::ByteOrder::Big;
}

char16_t unit_at(std::string_view bytes, std::size_t i, Encoding encoding) {
  const auto first = static_cast<unsigned char>(bytes[i]);
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  // Example: the bytes 0x0A 0x00 give u'\n' as Utf16Le but 0x0A00 as Utf16Be.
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
  // compare with a count of 2 is clamped at the end of the text, so a lone CR as the final byte
  // compares unequal and ends the line with one byte.
  const std::size_t end_size = rest.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  const RawLine line{rest.substr(0, end), rest.substr(end, end_size)};
  rest.remove_prefix(end + end_size);
  return line;
}

RawLine take_utf16_line(std::string_view& rest, Encoding encoding) {
  // The loop stops one byte short of an odd tail, so such a byte is never read as half a unit and
  // stays in the last line.
  for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
    const char16_t unit = unit_at(rest, i, encoding);
    if (unit != u'\r' && unit != u'\n') continue;
    std::size_t end_size = 2;
    // i + 3 < size makes sure both bytes of the following unit exist before it is read.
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

bool is_utf16(Encoding encoding) {
  return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

bool opens_with_bracket(std::string_view raw, Encoding encoding) {
  constexpr char16_t kLastBlank = 0x20;
  const std::size_t unit_size = is_utf16(encoding) ? 2 : 1;
  for (std::size_t i = 0; i + unit_size <= raw.size(); i += unit_size) {
    const char16_t unit =
        is_utf16(encoding) ? unit_at(raw, i, encoding) : static_cast<unsigned char>(raw[i]);
    // In a byte line each byte counts as one unit, so a Shift-JIS lead byte is above 0x20 and ends
    // the scan with false.
    if (unit > kLastBlank) return unit == u'[';
  }
  return false;
}

std::string decode_line(std::string_view raw, Encoding encoding) {
  if (!is_utf16(encoding)) return std::string(raw);
  // A stray odd byte at the end of the file is no character: it stays in the bytes only.
  return text::utf16_to_cp932(raw.substr(0, raw.size() - raw.size() % 2), byte_order(encoding));
}

std::optional<std::string> encode_line(std::string_view sjis, Encoding encoding) {
  if (!is_utf16(encoding)) return std::string(sjis);
  return text::cp932_to_utf16(sjis, byte_order(encoding));
}

bool is_whole_utf16(std::string_view body, Encoding encoding) {
  return !is_utf16(encoding) || body.size() % 2 == 0;
}

}  // namespace ini

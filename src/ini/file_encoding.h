#pragma once

// How a settings file spells its lines: bytes (Shift-JIS in practice), bytes after a UTF-8
// byte-order mark, or UTF-16 with a byte-order mark, as the Windows profile functions keep it.
// The INI object works on Shift-JIS text and writes back each line it did not change as the
// very bytes it read.

#include <optional>
#include <string>
#include <string_view>

namespace ini {

enum class Encoding { Bytes, Utf8Bom, Utf16Le, Utf16Be };

Encoding detect_encoding(std::string_view contents);
bool is_utf16(Encoding encoding);
std::string_view byte_order_mark(Encoding encoding);

struct RawLine {
  std::string_view text;  // the line's bytes without its line end
  std::string_view end;   // CR LF, LF or CR as read; empty for a last line without one
};

// Takes the next line off the front of `rest` (which must not be empty). CR LF, LF and CR
// alone each end a line; in UTF-16, as code units. A stray odd byte at the end of UTF-16 text
// stays in the last line.
RawLine take_line(std::string_view& rest, Encoding encoding);

// Whether the first character after the line's blanks is "[", as a section line's is. Blanks
// are the characters up to 0x20, the ones `lines::trim` takes off; no other character converts
// to such a byte, so this holds for the converted line too, however many blanks it has.
bool opens_with_bracket(std::string_view raw, Encoding encoding);

// The line's text as Shift-JIS: the bytes themselves, or UTF-16 converted by our own code page
// 932 table, the same on every build ("?" for what the code page lacks).
std::string decode_line(std::string_view raw, Encoding encoding);
// Shift-JIS text in the file's encoding; nullopt when it cannot be spelled there so that it
// reads back as the same bytes.
std::optional<std::string> encode_line(std::string_view sjis, Encoding encoding);

// Whether UTF-16 text of this many bytes, after its mark, is whole code units.
bool is_whole_utf16(std::string_view body, Encoding encoding);

}  // namespace ini

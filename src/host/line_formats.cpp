/*
 * Escapes text for the TSV and JSON one-line outputs. Text is walked one character at a time with
 * CharacterLength, where a length of 0 is treated as a byte that starts no character. For JSON,
 * such bytes become the lone surrogate U+DC00 plus the byte. AppendJsonSjis converts the whole
 * Shift-JIS text at once when that yields no replacement character, and otherwise goes character
 * by character so that only the bad bytes are escaped.
 */
#include "host/line_formats.h"

#include <algorithm>

#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {
namespace {

void append_json_escape(std::string& out, unsigned code) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// What sjis_to_utf8 gives for a byte that is no part of a character.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Only these four bytes have TSV escapes; nullptr means the byte is written as it is.
const char* tsv_escape(char c) {
  switch (c) {
    case '\\':
      return "\\\\";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendTsvField(std::string& out, std::string_view value, bool sjis, bool terminal) {
  for (std::size_t i = 0; i < value.size();) {
    const std::string_view rest = value.substr(i);
    const std::size_t length = CharacterLength(rest, sjis);
    // The max with 1 lets a byte that starts no character (length 0) still advance by one, so the
    // loop cannot stall.
    const std::string_view unit = rest.substr(0, std::max<std::size_t>(length, 1));
    i += unit.size();
    // Only one-byte characters are escaped, so a 0x5C that is the second byte of a Shift-JIS
    // character is never doubled.
    const char* const escape = length == 1 ? tsv_escape(unit[0]) : nullptr;
    if (escape) {
      out += escape;
    } else if ((terminal && NeedsTerminalEscape(rest, length, sjis)) ||
               (sjis && length == 0 &&
                text::is_sjis_lead_byte(static_cast<unsigned char>(unit[0])))) {
      // A lone lead byte written raw would take the backslash of a following escape for its
      // second byte.
      AppendByteEscapes(out, unit);
    } else {
      out += unit;
    }
  }
}

std::string JsonForTerminal(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto byte = static_cast<unsigned char>(json[i]);
    // The line is valid UTF-8 (stray bytes are already \udcXX), so 0xC2 starts a character.
    const bool c1 =
        byte == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) <= 0x9F;
    if (byte == 0x7F || c1) {
      append_json_escape(out, c1 ? static_cast<unsigned char>(json[++i]) : byte);
    } else {
      out += json[i];
    }
  }
  return out;
}

void AppendJsonUtf8(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = CharacterLength(utf8.substr(i), false);
    if (length == 0) {
      append_json_escape(out, 0xDC00 + byte);
      ++i;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      append_json_escape(out, byte);
    } else {
      // A valid multibyte sequence is copied unchanged.
      out += utf8.substr(i, length);
    }
    i += length;
  }
}

void AppendJsonSjis(std::string& out, std::string_view sjis) {
  const std::string whole = text::sjis_to_utf8(sjis);
  if (whole.find(kReplacementCharacter) == std::string::npos) {
    AppendJsonUtf8(out, whole);
    return;
  }
  for (std::size_t i = 0; i < sjis.size();) {
    const auto byte = static_cast<unsigned char>(sjis[i]);
    if (byte < 0x80) {
      // ASCII bytes go through AppendJsonUtf8 so that quotes, backslashes and control bytes are
      // escaped.
      AppendJsonUtf8(out, sjis.substr(i, 1));
      ++i;
      continue;
    }
    const std::string_view unit =
        sjis.substr(i, text::is_sjis_lead_byte(byte) && i + 1 < sjis.size() ? 2 : 1);
    const std::string utf8 = text::sjis_to_utf8(unit);
    // The unit is kept only when it converts to exactly one valid UTF-8 character other than the
    // replacement character.
    if (!utf8.empty() && CharacterLength(utf8, false) == utf8.size() &&
        utf8 != kReplacementCharacter) {
      out += utf8;
      i += unit.size();
    } else {
      // The lead byte alone: the byte after it may start a character of its own.
      append_json_escape(out, 0xDC00 + byte);
      ++i;
    }
  }
}

}  // namespace host

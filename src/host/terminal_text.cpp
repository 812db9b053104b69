/*
 * Escapes control characters and stray bytes for a terminal, in Shift-JIS or UTF-8. ForTerminal
 * walks the text one character at a time: CharacterLength measures each character by the
 * encoding's rules, NeedsTerminalEscape decides from that length and the first bytes, and
 * AppendByteEscapes writes an escaped character byte by byte. A length of 0 marks one stray byte,
 * which is escaped on its own so the walk still moves forward.
 */
#include "host/terminal_text.h"

#include <algorithm>

#include "text/shift_jis.h"

namespace host {
namespace {

unsigned char byte_at(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

bool is_sjis_trail_byte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

std::size_t sjis_character_length(std::string_view text) {
  const unsigned char first = byte_at(text, 0);
  if (first < 0x80 || (first >= 0xA1 && first <= 0xDF)) return 1;  // ASCII, half-width kana
  if (text::is_sjis_lead_byte(first) && text.size() > 1 && is_sjis_trail_byte(byte_at(text, 1))) {
    return 2;
  }
  return 0;
}

std::size_t utf8_sequence_length(std::string_view text) {
  const unsigned char first = byte_at(text, 0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  // Narrower second-byte ranges reject overlong forms (after 0xE0 and 0xF0) and code points past
  // U+10FFFF (after 0xF4).
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is checked before any byte past the first is read, so a sequence cut short at the end
  // of the text is never read past.
  if (text.size() < length || byte_at(text, 1) < low || byte_at(text, 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte_at(text, i) < 0x80 || byte_at(text, i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::size_t CharacterLength(std::string_view text, bool sjis) {
  return sjis ? sjis_character_length(text) : utf8_sequence_length(text);
}

bool NeedsTerminalEscape(std::string_view text, std::size_t length, bool sjis) {
  if (length == 0) return true;
  const unsigned char first = byte_at(text, 0);
  if (length == 1) return first < 0x20 || first == 0x7F;
  // C1 in UTF-8 is 0xC2 0x80 to 0xC2 0x9F; Shift-JIS has none.
  return !sjis && length == 2 && first == 0xC2 && byte_at(text, 1) <= 0x9F;
}

void AppendByteEscapes(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

std::string ForTerminal(std::string_view text, bool sjis) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    const std::size_t length = CharacterLength(rest, sjis);
    // A zero length still takes one byte, so the loop always advances. For example, in UTF-8, 0xC0
    // 0x41 gives \xc0 and then keeps the "A".
    const std::string_view unit = rest.substr(0, std::max<std::size_t>(length, 1));
    if (NeedsTerminalEscape(rest, length, sjis)) {
      AppendByteEscapes(out, unit);
    } else {
      out += unit;
    }
    i += unit.size();
  }
  return out;
}

}  // namespace host

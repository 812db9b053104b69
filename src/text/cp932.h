#pragma once

// Code page 932 from Unicode by one table of our own, so that every platform writes the same
// bytes: Windows' and iconv's converters disagree on some characters, and both fall back on
// "best fit" look-alikes where the code page has no form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// What code page 932 decodes `code` to: a single byte 0x00-0x7F or 0xA1-0xDF, or a double-byte
// code lead * 256 + trail. nullopt for a code the code page leaves undefined.
std::optional<char16_t> cp932_to_unicode(std::uint16_t code);

// The code page 932 form of `character`: one or two bytes, or nullopt when it has none. Of the
// codes that decode to the same character the lowest is taken, except that NEC's selection of
// IBM extensions (lead bytes 0xED and 0xEE) loses to IBM's own (0xFA-0xFC), as Windows writes.
// Six JIS forms the code page decodes otherwise are taken as its codes: U+301C (wave dash) as
// 0x8160, U+2016 as 0x8161, U+2212 as 0x817C, U+00A2 as 0x8191, U+00A3 as 0x8192, U+00AC as
// 0x81CA.
std::optional<std::string> unicode_to_cp932(char32_t character);

enum class ByteOrder { Little, Big };

// Converts UTF-16 of the given byte order to code page 932. A character without a code page
// 932 form, a lone surrogate and an odd last byte each become "?".
std::string utf16_to_cp932(std::string_view bytes, ByteOrder order);
// Converts code page 932 to UTF-16 of the given byte order, exactly: nullopt when a byte is no
// part of a character, or when a character would come back as other bytes (of the codes that
// decode to the same character, only the one unicode_to_cp932 gives comes back as itself).
std::optional<std::string> cp932_to_utf16(std::string_view sjis, ByteOrder order);
// Converts UTF-8 to code page 932. A character without a code page 932 form becomes "?", and so
// does each ill-formed sequence: a stray byte, a sequence cut short, an overlong or surrogate form.
std::string utf8_to_cp932(std::string_view bytes);

}  // namespace text

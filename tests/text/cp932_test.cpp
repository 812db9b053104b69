#include "text/cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/utf16.h"

namespace text {
namespace {

using namespace std::string_literals;

// The same bytes on both builds: these run natively and under Wine.
TEST(UnicodeToCp932, PinsTheFormOfEachKindOfCharacter) {
  struct Case {
    char32_t character;
    std::optional<std::string> bytes;
    const char* shows;
  } const cases[] = {
      {U'A', "A", "ASCII"},
      {U'\\', "\\", "the backslash stays 0x5C"},
      {0xFF71, "\xB1", "half-width katakana"},
      {0x3042, "\x82\xA0", "hiragana"},
      {0x8868, "\x95\x5C", "kanji whose trail byte is 0x5C"},
      {0xFF3C, "\x81\x5F", "full-width backslash"},
      {0xFF5E, "\x81\x60", "full-width tilde, as Windows decodes 0x8160"},
      {0x2252, "\x81\xE0", "JIS row 2 before NEC row 13 (0x8790)"},
      {0x2235, "\x81\xE6", "JIS row 2 before NEC row 13 and IBM (0x879A, 0xFA5B)"},
      {0xFFE2, "\x81\xCA", "JIS row 2 before NEC-selected and IBM (0xEEF9, 0xFA54)"},
      {0x2160, "\x87\x54", "NEC row 13 before IBM (0xFA4A)"},
      {0x2116, "\x87\x82", "NEC row 13 before IBM (0xFA59)"},
      {0x2170, "\xFA\x40", "IBM before NEC-selected (0xEEEF)"},
      {0x7E8A, "\xFA\x5C", "IBM kanji before NEC-selected (0xED40)"},
      {0xE000, "\xF0\x40", "first user-defined character"},
      {0xE757, "\xF9\xFC", "last user-defined character"},
      {0x00A5, std::nullopt, "yen sign: no form (Windows' best fit would give 0x5C)"},
      {0x203E, std::nullopt, "overline: no form (best fit would give 0x7E)"},
      {0x301C, "\x81\x60", "wave dash: JIS's form of 0x8160"},
      {0x2016, "\x81\x61", "double vertical line: JIS's form of 0x8161"},
      {0x2212, "\x81\x7C", "minus sign: JIS's form of 0x817C"},
      {0x00A2, "\x81\x91", "cent sign: JIS's form of 0x8191"},
      {0x00A3, "\x81\x92", "pound sign: JIS's form of 0x8192"},
      {0x00AC, "\x81\xCA", "not sign: JIS's form of 0x81CA"},
      {0x00E9, std::nullopt, "e acute: no form (best fit would give e)"},
      {0x0080, std::nullopt, "U+0080: Windows' 0x80 is no character of the code page"},
      {0xF8F0, std::nullopt, "U+F8F0: nor is 0xA0"},
      {0x1F600, std::nullopt, "outside the basic multilingual plane"},
  };
  for (const Case& c : cases) EXPECT_EQ(unicode_to_cp932(c.character), c.bytes) << c.shows;
}

std::string code_bytes(std::uint16_t code) {
  if (code <= 0xFF) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The table against the platform's own decoder (MultiByteToWideChar on Windows, iconv natively)
// for every code: they differ only where the platform decodes bytes the code page leaves
// undefined.
TEST(Cp932ToUnicode, AgreesWithThePlatformDecoderOnEveryCode) {
  int defined = 0;
  for (std::uint32_t code = 0; code <= 0xFCFC; ++code) {
    if (code > 0xFF && !(code >> 8 >= 0x81 && code >> 8 <= 0x9F) && code >> 8 < 0xE0) continue;
    if (code <= 0xFF && ((code >= 0x81 && code <= 0x9F) || code >= 0xE0)) continue;  // leads
    const auto ours = cp932_to_unicode(static_cast<std::uint16_t>(code));
    const auto platform = sjis_to_utf16_exact(code_bytes(static_cast<std::uint16_t>(code)));
    const bool platform_one = platform && platform->size() == 1;
    if (ours) {
      ++defined;
      ASSERT_TRUE(platform_one) << std::hex << code;
      EXPECT_EQ(static_cast<std::uint32_t>((*platform)[0]), static_cast<std::uint32_t>(*ours))
          << std::hex << code;
    } else if (code != 0x80 && code != 0xA0 && code < 0xFD) {
      EXPECT_FALSE(platform_one) << std::hex << code;
    }
  }
  // ASCII, the half-width katakana, the double-byte codes and the user-defined area.
  EXPECT_EQ(defined, 128 + 63 + 7724 + 1880);
}

TEST(UnicodeToCp932, EveryCharacterComesBackAsACodeThatDecodesToIt) {
  for (std::uint32_t code = 0x8140; code <= 0xFCFC; ++code) {
    const auto character = cp932_to_unicode(static_cast<std::uint16_t>(code));
    if (!character) continue;
    const auto bytes = unicode_to_cp932(*character);
    ASSERT_TRUE(bytes && bytes->size() == 2) << std::hex << code;
    const auto lead = static_cast<unsigned char>((*bytes)[0]);
    const auto back =
        static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>((*bytes)[1]));
    EXPECT_EQ(cp932_to_unicode(back), character) << std::hex << code;
    EXPECT_TRUE(lead != 0xED && lead != 0xEE) << std::hex << code;
  }
}

// The JIS forms are written as the code page's codes, which still decode as the code page
// says and come back from UTF-16 only as their own characters.
TEST(UnicodeToCp932, JisFormsAreWrittenOneWay) {
  EXPECT_EQ(utf16_to_cp932("\x1B\x61\x1C\x30"s, ByteOrder::Little), "\x88\xA4\x81\x60");  // 愛〜
  EXPECT_EQ(utf8_to_cp932("\xE6\x84\x9B\xE3\x80\x9C"), "\x88\xA4\x81\x60");
  EXPECT_EQ(utf8_to_cp932("\xC2\xA3\xE2\x88\x92"), "\x81\x92\x81\x7C");  // £−
  EXPECT_EQ(cp932_to_unicode(0x8160), 0xFF5E);
  EXPECT_EQ(cp932_to_unicode(0x817C), 0xFF0D);
  EXPECT_EQ(cp932_to_utf16("\x81\x60", ByteOrder::Big), "\xFF\x5E");
}

TEST(Utf16ToCp932, ConvertsEitherByteOrder) {
  EXPECT_EQ(utf16_to_cp932("A\0\x42\x30"s, ByteOrder::Little), "A\x82\xA0");
  EXPECT_EQ(utf16_to_cp932("\0A\x30\x42"s, ByteOrder::Big), "A\x82\xA0");
  EXPECT_EQ(utf16_to_cp932("", ByteOrder::Big), "");
}

TEST(Utf16ToCp932, MarksWhatHasNoFormWithOneQuestionMarkEach) {
  // Little-endian: a surrogate pair (one character outside the basic multilingual plane), a
  // lone high and a lone low surrogate, an odd last byte, the yen sign.
  const std::pair<std::string, std::string> cases[] = {
      {"\x3D\xD8\x00\xDE"s, "?"},
      {"\x3D\xD8"
       "A\0"s,
       "?A"},
      {"\x00\xDE"
       "A\0"s,
       "?A"},
      {"A\0B"s, "A?"},
      {"\xA5\x00"s, "?"},
  };
  for (const auto& [utf16, cp932] : cases) {
    EXPECT_EQ(utf16_to_cp932(utf16, ByteOrder::Little), cp932) << cp932;
  }
}

TEST(Utf8ToCp932, ConvertsWellFormedText) {
  EXPECT_EQ(utf8_to_cp932("Abc"), "Abc");
  EXPECT_EQ(utf8_to_cp932("\xE6\xBC\xA2\xE5\xAD\x97"), "\x8A\xBF\x8E\x9A");  // 漢字
  EXPECT_EQ(utf8_to_cp932("\xEF\xBD\xB1"), "\xB1");                          // half-width katakana
  EXPECT_EQ(utf8_to_cp932("\xC3\xA9t\xF0\x9F\x98\x80"), "?t?");  // é and an emoji: no form
}

TEST(Utf8ToCp932, MarksEachIllFormedSequenceWithOneQuestionMark) {
  // A stray continuation byte; a sequence cut short, in the middle and by the end; an overlong
  // form's bytes, which start nothing; an overlong three-byte form; an encoded surrogate; bytes
  // beyond U+10FFFF.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\x80!", "?!"},
      {"\xE6\xBC!", "?!"},
      {"\xE6\xBC", "?"},
      {"\xC0\xAF", "??"},
      {"\xE0\x80\xAF", "?"},
      {"\xED\xA0\x80", "?"},
      {"\xF5\x80\x80\x80", "????"},
  };
  for (const auto& [utf8, cp932] : cases) EXPECT_EQ(utf8_to_cp932(utf8), cp932) << cp932;
}

}  // namespace
}  // namespace text

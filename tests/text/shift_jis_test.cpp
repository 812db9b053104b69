#include "text/shift_jis.h"

#include <gtest/gtest.h>

#include <string_view>

namespace text {
namespace {

TEST(Utf8ToSjis, ConvertsTheInterfacesTextsByteForByte) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } const cases[] = {
      {"CBR/VBR", "CBR/VBR"},
      {"\xE2\x84\x96", "\x87\x82"},                      // № (a code page 932 extension)
      {"\xEF\xBD\xB0", "\xB0"},                          // ｰ half-width long vowel mark
      {"\xE8\xA1\xA8", "\x95\x5C"},                      // 表, trail byte 0x5C
      {"\xEF\xBC\xAD\xEF\xBC\xB3", "\x82\x6C\x82\x72"},  // ＭＳ
      {"\xC3\xA9", "?"},                                 // é has no Shift-JIS form
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_sjis(c.utf8), c.sjis) << c.utf8;
}

TEST(SjisToUtf8, ConvertsDoubleByteCharacters) {
  EXPECT_EQ(sjis_to_utf8("\x95\x5C"), "\xE8\xA1\xA8");
  EXPECT_EQ(sjis_to_utf8("a\x87\x82"), "a\xE2\x84\x96");
}

// One U+FFFD for each byte that is no part of a character, and the byte after a lead byte
// without its pair read anew: the same bytes on both builds (these run natively and under
// Wine, whose converter would give U+30FB for a lead byte and the byte after it).
TEST(SjisToUtf8, ReplacesEachByteThatIsNoPartOfACharacter) {
  struct Case {
    std::string_view sjis;
    std::string_view utf8;
    const char* shows;
  } const cases[] = {
      {"\x81\x09X", "\xEF\xBF\xBD\tX", "a lead byte before a tab"},
      {"\x81\x1B[2J", "\xEF\xBF\xBD\x1B[2J", "a lead byte before an ESC"},
      {"\x95 x", "\xEF\xBF\xBD x", "a lead byte before a blank"},
      {"a\x81", "a\xEF\xBF\xBD", "a lead byte at the end"},
      {"\x85\x40", "\xEF\xBF\xBD@", "a pair the code page leaves undefined"},
      {"\x81\x81\x40", "\xEF\xBC\x9D@", "a lead byte as a second byte"},
      {"\x81\xB1", "\xEF\xBF\xBD\xEF\xBD\xB1", "a lead byte before half-width katakana"},
      {"\x85\x95\x5C", "\xEF\xBF\xBD\xE8\xA1\xA8", "an undefined pair before a character"},
      {"a\x80\xA0\xFD\xFE\xFF"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "b",
       "bytes that start nothing"},
      {"\xB1\xF0\x40\x81\x45", "\xEF\xBD\xB1\xEE\x80\x80\xE3\x83\xBB",
       "half-width katakana, a user-defined character, the middle dot"},
      {std::string_view("\0\x7F\x5C\x7E", 4), std::string_view("\0\x7F\x5C\x7E", 4),
       "ASCII as it is"},
  };
  for (const Case& c : cases) EXPECT_EQ(sjis_to_utf8(c.sjis), c.utf8) << c.shows;
}

TEST(EndsWithSingleByteBackslash, WalksCharactersFromTheStart) {
  EXPECT_TRUE(ends_with_single_byte_backslash("C:\\"));
  EXPECT_FALSE(ends_with_single_byte_backslash("C:\\\x95\x5C"));
  EXPECT_TRUE(ends_with_single_byte_backslash("\x95\x5C\\"));
  EXPECT_FALSE(ends_with_single_byte_backslash(""));
}

TEST(FoldAsciiCase, NeverFoldsATrailByte) {
  EXPECT_EQ(fold_ascii_case("DeFault0"), "default0");
  EXPECT_EQ(fold_ascii_case("\x83\x41X"), "\x83\x41x");
}

}  // namespace
}  // namespace text

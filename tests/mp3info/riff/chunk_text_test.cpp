/*
 * Tests ChunkText, which turns a chunk's stored bytes into item text, and YearOfDate. ChunkText
 * stops at the first zero byte, converts only text that is entirely valid UTF-8, keeps any other
 * bytes as stored and caps the result at kMaxItemTextSize.
 */
#include "mp3info/riff/chunk_text.h"

#include <gtest/gtest.h>

#include <string>

#include "mp3info/common/tag_text.h"

namespace mp3info {
namespace {

using namespace std::string_literals;

TEST(ChunkText, UnlessWholeUtf8TheBytesAreKept) {
  struct Case {
    const char* what;
    std::string stored, expected;
  };
  // Cut sequences, overlong forms, surrogates and code points above U+10FFFF each count as
  // invalid, so any one of them leaves the whole string as stored.
  const Case cases[] = {
      {"UTF-8", "\xE6\x9B\xB2"s, "\x8B\xC8"s},
      {"ends at its first zero", "\xE6\x9B\xB2\0junk"s, "\x8B\xC8"s},
      {"a sequence cut short", "\xE6\x9B"s, "\xE6\x9B"s},
      {"an overlong form", "\xC0\xAF"s, "\xC0\xAF"s},
      {"a surrogate", "\xED\xA0\x80"s, "\xED\xA0\x80"s},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"s, "\xF4\x90\x80\x80"s},
      {"code page 932 that is no UTF-8", "\x8B\xC8\x96\xBC"s, "\x8B\xC8\x96\xBC"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChunkText(c.stored), c.expected);
  }
}

TEST(ChunkText, KeepsAtMostTheItemBound) {
  // ASCII makes bytes equal characters, so exactly the ten bytes over the bound are dropped.
  EXPECT_EQ(ChunkText(std::string(kMaxItemTextSize + 10, 'a')).size(), kMaxItemTextSize);
}

TEST(ChunkText, YearIsTheFirstFourCharacters) {
  EXPECT_EQ(YearOfDate("2019-04-01"), "2019");
  // A date shorter than four characters is returned whole.
  EXPECT_EQ(YearOfDate("99"), "99");
  // Two-byte characters count as one.
  EXPECT_EQ(YearOfDate("\x95\xBD\x90\xAC\x8C\xB3\x94\x4E\x8C\x8E"s),
            "\x95\xBD\x90\xAC\x8C\xB3\x94\x4E"s);
}

}  // namespace
}  // namespace mp3info

/*
 * Tests DecodeFrameText, which takes a frame's data with the encoding byte first and gives its
 * first value in code page 932, or no value for an unknown encoding byte. Encodings 1 and 2 read
 * 16-bit units and end only at a zero unit, and the marks of encodings 1 to 3 are passed over.
 */
#include "mp3info/id3/id3v2_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mp3info {
namespace {

using namespace std::string_literals;

TEST(Id3v2Text, EachEncodingGivesCodePage932UpToTheFirstValuesEnd) {
  // "あ" is 82 A0 in code page 932, 30 42 in UTF-16 and E3 81 82 in UTF-8.
  struct Case {
    const char* what;
    std::string data;
    std::optional<std::string> text;
  } const cases[] = {
      {"no encoding byte", "", ""},
      {"0: bytes kept", "\x00\x82\xA0x"s, "\x82\xA0x"s},
      {"0: up to the first zero",
       "\x00"
       "a\x00"
       "b"s,
       "a"},
      {"1: byte-order mark, little-endian", "\x01\xFF\xFE\x42\x30"s, "\x82\xA0"s},
      {"1: byte-order mark, big-endian", "\x01\xFE\xFF\x30\x42"s, "\x82\xA0"s},
      {"1: no mark is little-endian", "\x01\x42\x30"s, "\x82\xA0"s},
      {"1: two zeros on a unit boundary end it", "\x01\x41\x00\x00\x00\x42\x00"s, "A"},
      // 41 00 | 00 30 | 00 00: "A", then U+3000, the ideographic space.
      {"1: zeros across a unit boundary do not", "\x01\x41\x00\x00\x30\x00\x00"s, "A\x81\x40"s},
      {"1: an odd last byte is dropped", "\x01\x41\x00\x42"s, "A"},
      {"2: big-endian", "\x02\x30\x42"s, "\x82\xA0"s},
      {"2: its mark passed over", "\x02\xFE\xFF\x30\x42"s, "\x82\xA0"s},
      {"3: UTF-8", "\x03\xE3\x81\x82"s, "\x82\xA0"s},
      {"3: its mark passed over", "\x03\xEF\xBB\xBF\xE3\x81\x82\x00x"s, "\x82\xA0"s},
      {"4: unknown",
       "\x04"
       "abc"s,
       std::nullopt},
  };
  // Empty data gives an empty text rather than no value.
  for (const Case& c : cases) EXPECT_EQ(DecodeFrameText(c.data), c.text) << c.what;
}

}  // namespace
}  // namespace mp3info

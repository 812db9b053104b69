/*
 * Tests ForTerminal, which rewrites text for printing to a terminal by replacing control bytes, C1
 * controls and bytes that form no whole character with backslash-x escapes. The flag selects how
 * bytes are grouped into characters: Shift-JIS when true, UTF-8 when false, so one byte can be
 * kept under one reading and escaped under the other.
 */
#include "host/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

using namespace std::string_literals;

TEST(ForTerminal, EscapesControlsAndStrayBytesByCharacter) {
  struct Case {
    const char* what;
    bool sjis;
    std::string text;
    std::string shown;
  } const cases[] = {
      {"plain text and a backslash", false, "a\\b \xE3\x83\x86", "a\\b \xE3\x83\x86"},
      {"C0 and DEL", false, "\x1b]0;t\x07\0\x7f"s, "\\x1b]0;t\\x07\\x00\\x7f"},
      {"line ends in a name", true, "a\r\nb", "a\\x0d\\x0ab"},
      {"C1 in UTF-8", false,
       "\xC2\x9B"
       "2J",
       "\\xc2\\x9b2J"},
      {"U+00A0 and U+00E9 are no C1", false, "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
      {"stray UTF-8 bytes", false, "\x9B\xE3\x83", "\\x9b\\xe3\\x83"},
      {"Shift-JIS lead bytes 0x80-0x9F", true, "\x9B\x40\x95\x5C\x83\x65",
       "\x9B\x40\x95\x5C\x83\x65"},
      {"half-width katakana", true, "\xB1\xDF", "\xB1\xDF"},
      {"a lead byte without its pair", true, "\x83\x1b[2J\x95", "\\x83\\x1b[2J\\x95"},
      {"bytes that are no Shift-JIS", true, "\x80\xA0\xFD\xFF", "\\x80\\xa0\\xfd\\xff"},
  };
  // Escapes use two lowercase hex digits per byte, and a backslash already in the text is left as
  // it is, as the first case shows.
  for (const Case& c : cases) EXPECT_EQ(ForTerminal(c.text, c.sjis), c.shown) << c.what;
}

}  // namespace
}  // namespace host

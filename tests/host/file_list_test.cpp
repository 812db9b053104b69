// --files-from: a list's lines, and its text for Windows paths.

#include "host/file_list.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// A line ends at LF; a CR is dropped only where it stands right before an LF; an empty line gives
// no path, so empty input gives an empty list.
TEST(SplitFileList, TakesOnePathALine) {
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> paths;
  } const cases[] = {
      {"LF", "a.mp3\nb c.mp3\n", {"a.mp3", "b c.mp3"}},
      {"CR LF, and no end on the last line", "a.mp3\r\nd/b.mp3", {"a.mp3", "d/b.mp3"}},
      {"empty lines passed over", "\n\r\na.mp3\n\n", {"a.mp3"}},
      {"a CR within a line is part of the name", "a\rb.mp3\n", {"a\rb.mp3"}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFileList(c.list), c.paths) << c.what;
}

// Text that reads as UTF-8 is converted, and a leading byte-order mark dropped (E8 A1 A8 becomes
// 95 5C); text that does not is kept as its bytes; a character Shift-JIS cannot hold becomes "?".
TEST(FileListAsSjis, ReadsUtf8AndKeepsShiftJis) {
  struct Case {
    const char* what;
    std::string list;
    std::string sjis;
  } const cases[] = {
      {"UTF-8", "\xE8\xA1\xA8.mp3\n", "\x95\x5C.mp3\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF\xE8\xA1\xA8.mp3", "\x95\x5C.mp3"},
      {"Shift-JIS, which is no UTF-8", "\x95\x5C.mp3\n", "\x95\x5C.mp3\n"},
      {"a character Shift-JIS lacks", "caf\xC3\xA9.mp3", "caf?.mp3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileListAsSjis(c.list), c.sjis) << c.what;
}

}  // namespace
}  // namespace host

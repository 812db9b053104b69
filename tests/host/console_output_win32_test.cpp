// Standard output on a console: characters through WriteConsoleW, recorded here in its place.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <sstream>
#include <string>
#include <vector>

#include "host/console_output_win32.h"

namespace host {
namespace {

// What the console was given, a write a string; which handles are consoles.
struct Recorded {
  std::vector<std::wstring> writes;
  bool refuse = false;
};
Recorded recorded;
int kConsole = 0;  // its address stands for a console's handle

const ConsoleCalls kRecordingCalls{
    [](void* handle) { return handle == &kConsole; },
    [](void* handle, const wchar_t* text, unsigned long length) {
      EXPECT_EQ(handle, &kConsole);
      if (recorded.refuse) return false;
      recorded.writes.emplace_back(text, length);
      return true;
    },
};

std::wstring all_written() {
  std::wstring all;
  for (const std::wstring& write : recorded.writes) all += write;
  return all;
}

TEST(ConsoleRoute, WritesTheCharactersToAConsoleWhateverTheBytesEncoding) {
  struct Case {
    const char* what;
    bool sjis;
    std::vector<std::string> pieces;  // each written and flushed on its own
    std::wstring console;
  } const cases[] = {
      {"UTF-8", false, {"\xE6\xB5\xB7\xE3\x81\xAE\n"}, L"\u6D77\u306E\n"},  // 海の
      {"Shift-JIS", true, {"\x8A\x43\x82\xCC\n"}, L"\u6D77\u306E\n"},
      {"a UTF-8 character split between flushes", false, {"a\xE6\xB5", "\xB7", "b"}, L"a\u6D77b"},
      {"a Shift-JIS character split between flushes", true, {"\x95", "\x5C"}, L"\u8868"},  // 表
      {"a start of a character that never ends is written at the end",
       false,
       {"x\xE6\xB5"},
       L"x\uFFFD"},
  };
  for (const Case& c : cases) {
    recorded = {};
    std::ostringstream stream;
    {
      const ConsoleRoute route(stream, &kConsole, c.sjis, kRecordingCalls);
      EXPECT_TRUE(route.routed()) << c.what;
      for (const std::string& piece : c.pieces) stream << piece << std::flush;
    }
    EXPECT_EQ(all_written(), c.console) << c.what;
    EXPECT_EQ(stream.str(), "") << c.what;
    EXPECT_TRUE(stream.good()) << c.what;
  }
}

TEST(ConsoleRoute, LeavesTheBytesAsTheyAreWhereThereIsNoConsole) {
  recorded = {};
  std::ostringstream stream;
  int pipe = 0;
  {
    const ConsoleRoute route(stream, &pipe, false, kRecordingCalls);
    EXPECT_FALSE(route.routed());
    stream << "\xE6\xB5\xB7\n" << std::flush;
  }
  EXPECT_EQ(stream.str(), "\xE6\xB5\xB7\n");
  EXPECT_TRUE(recorded.writes.empty());
}

// A console that refuses the text is a lost write: the stream fails, as a full disk makes it.
TEST(ConsoleRoute, AConsoleThatRefusesFailsTheStream) {
  recorded = {};
  recorded.refuse = true;
  std::ostringstream stream;
  {
    const ConsoleRoute route(stream, &kConsole, false, kRecordingCalls);
    stream << "text\n" << std::flush;
    EXPECT_TRUE(stream.bad());
  }
  recorded.refuse = false;
}

}  // namespace
}  // namespace host
#endif

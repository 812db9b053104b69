#include "host/full_read_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fileio/memory_file_system.h"
#include "ini/ini_file.h"
#include "support/utf16_file.h"

namespace host {
namespace {

using namespace std::string_view_literals;

// The copy keeps what the plug-in reads from the file, and only that: a file it cannot read
// whole gives the defaults, as the plug-in takes them; full reading is on in every copy.
TEST(SettingsWithFullRead, CopiesWhatThePluginReads) {
  struct Case {
    std::string contents;  // empty: no such file
    bool held;
    std::string section;
    const char* kind;  // in the copy; nullptr for none
    const char* shows;
  } const cases[] = {
      {"[S]\r\nKind=2\r\nFullRead=0\r\n", false, "S", "2", "a file of bytes, full reading off"},
      {fixtures::utf16le_file("[S]\r\nKind=2\r\n") + '\n', false, "S", "2",
       "UTF-16 of an odd length: the stray byte, no character, is left out"},
      {fixtures::utf16le_file("[S]\r\nKind=2"), false, "S", "2", "UTF-16 without a last line end"},
      {"", false, "S", nullptr, "no such file"},
      {"[S]\r\nKind=2\r\n", true, "S", nullptr, "a file that cannot be read"},
      {fixtures::utf16le_file("[S]\r\nKind=2\r\n"), false, "S\xED\x40", nullptr,
       "a section UTF-16 cannot hold exactly (0xED 0x40 reads back as 0xFA 0x5C)"},
  };
  for (const Case& c : cases) {
    fileio::MemoryFileSystem files;
    if (!c.contents.empty()) files.add("s.ini", c.contents);
    files.set_held("s.ini", c.held);
    const ini::IniFile copy = ini::IniFile::parse(SettingsWithFullRead(files, "s.ini", c.section));
    EXPECT_EQ(copy.find(c.section, "FullRead"), "1") << c.shows;
    EXPECT_EQ(copy.find(c.section, "Kind"),
              c.kind ? std::optional<std::string>(c.kind) : std::nullopt)
        << c.shows;
  }
}

TEST(SettingsWithFullRead, KeepsTheFileAsItIsAroundTheKey) {
  fileio::MemoryFileSystem files;
  files.add("s.ini", fixtures::utf16le_file("; mine\r\n[S]\r\nKind=2\r\n[T]\r\nA=1\r\n") + 'x');
  EXPECT_EQ(SettingsWithFullRead(files, "s.ini", "S"),
            fixtures::utf16le_file("; mine\r\n[S]\r\nKind=2\r\nFullRead=1\r\n[T]\r\nA=1\r\n"));
  EXPECT_EQ(SettingsWithFullRead(files, "", "S"), "[S]\r\nFullRead=1\r\n");
}

}  // namespace
}  // namespace host

/*
 * Tests CheckSettingsFile, which reads a settings file through a file system interface and returns
 * the SettingsProblem values it finds for a named section, in the order shown by each case. An
 * in-memory file system supplies each file's bytes, so each case can name its exact contents.
 */
#include "host/settings_check.h"

#include <gtest/gtest.h>

#include "fileio/memory_file_system.h"

namespace host {
namespace {

using P = SettingsProblem;

TEST(CheckSettingsFile, NamesWhatThePluginPassesOverInSilence) {
  struct Case {
    const char* what;
    std::string contents;
    std::vector<SettingsProblem> problems;
  } const cases[] = {
      {"Shift-JIS with the section", "[mac_Tunlex]\r\nItemSep=\x81\x5E\r\n", {}},
      {"another section only", "[other]\r\nTrackOption=1\r\n", {P::NoSection}},
      {"the section without a key", "[mac_Tunlex]\r\n", {P::NoSection}},
      {"the section's name in another case", "[MAC_TUNLEX]\nTrackOption=1\n", {}},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[mac_Tunlex]\nTrackOption=1\n", {P::Utf8Bom}},
      {"UTF-8 text", "[mac_Tunlex]\nItemSep=\xE3\x83\x86\n", {P::NotShiftJis}},
      {"a lead byte at the end", "[mac_Tunlex]\nItemSep=\x83", {P::NotShiftJis}},
      {"UTF-16, which the settings reader converts",
       std::string("\xFF\xFE[\0m\0a\0c\0_\0T\0u\0n\0l\0e\0x\0]\0\n\0a\0=\0\x80\0\n\0", 36),
       {}},
  };
  for (const Case& c : cases) {
    fileio::MemoryFileSystem files;
    files.add("s.ini", c.contents);
    EXPECT_EQ(CheckSettingsFile(files, "s.ini", "mac_Tunlex"), c.problems) << c.what;
  }
}

TEST(CheckSettingsFile, SaysAMissingFileAlone) {
  fileio::MemoryFileSystem files;
  EXPECT_EQ(CheckSettingsFile(files, "none.ini", "mac_Tunlex"),
            std::vector<SettingsProblem>{P::Missing});
}

}  // namespace
}  // namespace host

#include "settings/store_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/load_settings.h"

namespace settings {
namespace {

// What the store leaves: its keys in their stored forms, the entry keys of the longer earlier
// composition gone, everything else of the file as it was; loading it gives the settings back.
TEST(StoreSettings, WritesEveryKeyDeletesOldEntriesAndKeepsTheRest) {
  ini::IniFile file = ini::IniFile::parse(
      "[Host]\r\nDefault=9\r\n[mac_Tunlex]\r\nKind=4\r\nDefault=3\r\nDefault0=1\r\n"
      "Default1=2\r\nDefault2=3\r\nDefault3=stray\r\n; end\r\n");
  TMp3Settings stored;
  stored.IniSection = "mac_Tunlex";
  stored.DefaultItems = {{.Text = " - ", .Code = 0}, {.Text = "", .Code = 7}};
  stored.TrackOption = 2;
  stored.TimeFormat = 1;
  stored.TimeSeparator = ":";
  stored.BitrateLabels[9] = "128k";
  stored.ShowVbrAsBitrate = true;
  stored.SamplingLabels = {"a", "b", "c", "d"};
  stored.VbrLabels = {"CBR", "VBR"};
  stored.ChannelLabels = {"S", "J", "D", "M"};
  StoreSettingsTo(stored, file);

  // Entry keys, deleted and written anew, go after the section's last key.
  EXPECT_EQ(file.serialize(),
            std::string("[Host]\r\nDefault=9\r\n[mac_Tunlex]\r\nKind=4\r\nDefault=2\r\n"
                        "Default3=stray\r\nDefault0=0 - /\r\nDefault1=7\r\nDataN=2\r\nDataS=1:/\r\n"
                        "DataB=//////////128k////////1\r\nDataF=/a/b/c/d/\r\nDataV=/CBR/VBR/\r\n"
                        "DataC=/S/J/D/M/\r\n; end\r\n"));
  TMp3Settings loaded;
  loaded.IniSection = stored.IniSection;
  LoadSettingsFrom(file, loaded);
  EXPECT_EQ(loaded, stored);
}

// A file that never had full reading on is saved as before, without the key.
TEST(StoreSettings, FullReadKeyOnlyWhenOnOrAlreadyThere) {
  struct Case {
    const char* what;
    const char* before;  // the section's lines
    bool on;
    std::optional<std::string> stored;
  } const cases[] = {
      {"off, never there", "", false, std::nullopt},
      {"on", "", true, "1"},
      {"turned off", "FullRead=1\r\n", false, "0"},
      {"off, there as 0", "FullRead=0\r\n", false, "0"},
  };
  for (const Case& c : cases) {
    ini::IniFile file = ini::IniFile::parse(std::string("[S]\r\n") + c.before);
    TMp3Settings settings;
    settings.IniSection = "S";
    settings.FullRead = c.on;
    StoreSettingsTo(settings, file);
    EXPECT_EQ(file.find("S", "FullRead"), c.stored) << c.what;
  }
}

}  // namespace
}  // namespace settings

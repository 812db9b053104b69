// OK of TFormSetup: the stored values, what the file keeps, the settings in memory, and a save
// followed by a load giving back the same settings.

#include <gtest/gtest.h>

#include "ini/ini_file.h"
#include "setup_form_fixture.h"

namespace dialogs {
namespace {

using settings::TDefaultItem;
using settings::TMp3Settings;

// A literal entry: code 0 with its text.
TDefaultItem Literal(std::string text) { return {.Text = std::move(text), .Code = 0}; }
// A field entry: its code with empty text.
TDefaultItem Field(std::int32_t code) { return {.Text = {}, .Code = code}; }

// These are palette rows, which count the literal entry and the first separator, so row 2 stores
// code 1 and row 3 code 2.
constexpr int kArtist = 2, kTitle = 3;

// OK writes all its keys into the section after the keys it does not own, and leaves every other
// line, comment and section as it was.
TEST_F(SetupFormTest, OkStoresEveryKeyAndKeepsEverythingElseOfTheFile) {
  store(
      "; the host's settings\r\n[Host]\r\nWindow=1\r\n\r\n[mac_Tunlex]\r\nKind=7\r\n"
      "; kept at the end of the section\r\n[Other]\r\nDefault=9\r\n");
  // Only the composition changes; the pages keep the values the form opened with.
  open();
  add_literal(" - ");
  add_field(kArtist);
  // An empty literal is still an entry and is stored as "0/".
  add_literal("");
  add_field(kTitle);
  press_ok();
  EXPECT_EQ(form().modal_result, forms::kModalOk);
  // No error was shown for the write.
  EXPECT_TRUE(errors_.empty());
  // The labels, never touched, are stored exactly as their keys' defaults.
  EXPECT_EQ(stored(),
            "; the host's settings\r\n[Host]\r\nWindow=1\r\n\r\n[mac_Tunlex]\r\nKind=7\r\n"
            "Default=4\r\nDefault0=0 - /\r\nDefault1=1\r\nDefault2=0/\r\nDefault3=2\r\n"
            "DataN=1\r\nDataS=3'/\r\n"
            "DataB=//32/40/48/56/64/80/96/112/128/160/192/224/256/320///0\r\n"
            "DataF=/44100/48000/32000//\r\nDataV=//(VBR)/\r\n"
            "DataC=/Stereo/JointStereo/DualChannel/SingleChannel/\r\n"
            "; kept at the end of the section\r\n[Other]\r\nDefault=9\r\n");
  // Memory holds the codes, not the palette rows: rows 2 and 3 became codes 1 and 2.
  EXPECT_EQ(settings_.DefaultItems,
            (std::vector<TDefaultItem>{Literal(" - "), Field(1), Literal(""), Field(2)}));
}

// Deleting three entries leaves two, and OK removes the old entry keys. "default3" goes too, which
// shows key names match regardless of case, while "Default03" is a different name and stays.
TEST_F(SetupFormTest, AShorterCompositionDeletesTheEntryKeysBeyondIt) {
  store(
      "[mac_Tunlex]\r\nDefault=5\r\nDefault0=1\r\nDefault1=2\r\nDefault2=3\r\n"
      "default3=4\r\nDefault4=5\r\nDefault03=kept\r\n");
  open();
  for (int i = 0; i < 3; ++i) {
    // Selecting index 2 again after each delete removes whatever moved up into that place: entries
    // 2, 3 and 4 in turn.
    select(2);
    form().click(form().ButtonDel);
  }
  press_ok();
  const auto file = ini::IniFile::parse(stored());
  // Default keeps its place while Default0 and Default1 now follow Default03, so the entry keys
  // are removed and written afresh rather than updated where they stood.
  EXPECT_EQ(file.keys(kSection),
            (std::vector<std::string>{"Default", "Default03", "Default0", "Default1", "DataN",
                                      "DataS", "DataB", "DataF", "DataV", "DataC"}));
  // Two entries remain, the second with code 2.
  EXPECT_EQ(file.read_string(kSection, "Default", ""), "2");
  EXPECT_EQ(file.read_string(kSection, "Default1", ""), "2");
}

// The count read at OK is two billion, yet only the entry keys actually in the section are
// removed, and the single entry from memory is written as Default0.
TEST_F(SetupFormTest, AHandEditedCountOfTwoBillionDeletesOnlyTheKeysPresent) {
  // Edited by hand while the host ran: OK reads the file afresh.
  store(
      "[mac_Tunlex]\r\nDefault=2000000000\r\nDefault0=5\r\nDefault7=2\r\n"
      "Default1999999999=3\r\n");
  // Memory holds one field entry, which differs from the file's Default0=5.
  settings_.DefaultItems = {Field(1)};
  open_on_memory();
  // A page turn enables OK without changing a value.
  turn_to(1);
  press_ok();
  const auto file = ini::IniFile::parse(stored());
  EXPECT_EQ(file.read_string(kSection, "Default", ""), "1");
  EXPECT_EQ(file.read_string(kSection, "Default0", ""), "1");
  // Keys far beyond the new count of one are removed as well.
  EXPECT_EQ(file.find(kSection, "Default7"), std::nullopt);
  EXPECT_EQ(file.find(kSection, "Default1999999999"), std::nullopt);
}

// Values outside the choices are written back as the pages show them after opening: DataN=3 and
// DataS=9 become the last choices 2 and 3, and DataN=-1 leaves the fill unselected, so 0 is
// stored.
TEST_F(SetupFormTest, OkStoresTheOptionsAsThePagesShowThem) {
  struct Case {
    const char* stored;
    const char* data_n;
    const char* data_s;
  } const cases[] = {
      {"DataN=0\r\nDataS=0/", "0", "0/"},
      {"DataN=3\r\nDataS=4'/", "2", "3'/"},   // beyond the choices: the last one
      {"DataN=-1\r\nDataS=9 /", "0", "3 /"},  // "２桁固定" without a fill stores 0
      {"DataN=2\r\nDataS=1ab/", "2", "1ab/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store(std::string("[mac_Tunlex]\r\n") + c.stored + "\r\n");
    open();
    // Turning to page 2 enables OK without altering the time page.
    turn_to(2);
    press_ok();
    const auto file = ini::IniFile::parse(stored());
    EXPECT_EQ(file.read_string(kSection, "DataN", ""), c.data_n);
    EXPECT_EQ(file.read_string(kSection, "DataS", ""), c.data_s);
  }
}

// Seconds only disables the separator box, but its text still goes into DataS and into memory.
TEST_F(SetupFormTest, SecondsOnlyStillStoresTheSeparator) {
  store("[mac_Tunlex]\r\nDataS=1x/\r\n");
  open();
  turn_to(2);
  form().select_item(form().RadioGroupS1, 0);
  press_ok();
  EXPECT_EQ(ini::IniFile::parse(stored()).read_string(kSection, "DataS", ""), "0x/");
  EXPECT_EQ(settings_.TimeFormat, 0);
  EXPECT_EQ(settings_.TimeSeparator, "x");
}

// Four sets of settings pass through the form. Each must come back equal in memory after OK, and
// from a fresh load of the written file.
TEST_F(SetupFormTest, ASaveFollowedByALoadGivesBackTheSameSettings) {
  TMp3Settings defaults;
  defaults.IniPath = kIni;
  defaults.IniSection = kSection;
  {
    // Loading from an empty file system gives the values every key falls back to.
    fileio::MemoryFileSystem none;
    settings::LoadSettings(defaults, none);
  }

  TMp3Settings varied = defaults;
  // Literals with spaces, slashes and bracketed text, plus unknown and negative codes, must all
  // survive the save and the load unchanged.
  varied.DefaultItems = {
      Literal(" "), Literal(""), Literal(" a  b "), Literal("/x/"),           Field(1), Field(11),
      Field(12),    Field(-3),   Literal("[2]"),    Literal(sjis("表示 ソ")), Field(7)};
  varied.TrackOption = 0;
  varied.TimeFormat = 0;
  varied.TimeSeparator = "";
  varied.BitrateLabels[0] = " free ";
  varied.BitrateLabels[9] = sjis("１２８ｋ");
  varied.BitrateLabels[16] = "VBR";
  varied.ShowVbrAsBitrate = true;
  varied.SamplingLabels = {"", " ", "a=b", ";c"};
  varied.VbrLabels = {sjis("固定"), sjis("可変")};
  varied.ChannelLabels = {"", "", "", ""};

  TMp3Settings blank_separator = defaults;
  blank_separator.TrackOption = 2;
  blank_separator.TimeFormat = 1;
  blank_separator.TimeSeparator = " ";
  blank_separator.DefaultItems = {Field(7), Literal(" "), Field(8)};

  TMp3Settings wide_separator = defaults;
  wide_separator.TrackOption = 1;
  wide_separator.TimeFormat = 2;
  wide_separator.TimeSeparator = sjis("分");
  wide_separator.ChannelLabels = {sjis("ステレオ"), " J ", "D", sjis("ソ")};

  const struct Case {
    const char* name;
    TMp3Settings settings;
  } cases[] = {
      {"defaults", defaults},
      {"varied", varied},
      {"blank separator", blank_separator},
      {"wide separator", wide_separator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file holds only another section, so OK has to add the section of its own.
    store("[Host]\r\nKind=3\r\n");
    settings_ = c.settings;
    open_on_memory();
    // The page turn only enables OK.
    turn_to(6);
    press_ok();
    EXPECT_EQ(settings_, c.settings);
    // A fresh object given only the path and the section, so every other value comes from the
    // file.
    TMp3Settings loaded;
    loaded.IniPath = kIni;
    loaded.IniSection = kSection;
    settings::LoadSettings(loaded, files_);
    EXPECT_EQ(loaded, c.settings);
  }
}

// A failed write still closes with OK and updates memory, but it shows one error and leaves the
// file untouched.
TEST_F(SetupFormTest, AFailedWriteShowsTheErrorKeepsTheFileAndStillTakesTheSettings) {
  const std::string before = "[mac_Tunlex]\r\nDefault=1\r\nDefault0=1\r\nKind=3\r\n";
  store(before);
  files_.set_fail_writes(true);
  open();
  add_field(kTitle);
  press_ok();
  EXPECT_EQ(form().modal_result, forms::kModalOk);
  // "ファイル C:\host\host.ini を作成できません"
  EXPECT_EQ(errors_, (std::vector<std::string>{
                         "\x83\x74\x83\x40\x83\x43\x83\x8b C:\\host\\host.ini "
                         "\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"}));
  EXPECT_EQ(stored(), before);
  // The loaded Field(1) is followed by the added title, code 2.
  EXPECT_EQ(settings_.DefaultItems, (std::vector<TDefaultItem>{Field(1), Field(2)}));
}

// The file shared with the host is replaced only after it was read whole: one held by another
// program, one too large to read or one marked read-only shows the error and stays as it was.
TEST_F(SetupFormTest, AFileThatCannotBeReadOrWrittenIsLeftAsItWas) {
  const std::string before = "[Host]\r\nWindow=1\r\n[mac_Tunlex]\r\nDefault=1\r\nDefault0=1\r\n";
  // "ファイル C:\host\host.ini " and what follows it.
  const std::string file = "\x83\x74\x83\x40\x83\x43\x83\x8b C:\\host\\host.ini ";
  const std::string cannot_open = "\x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1";
  const std::string too_large =
      "\x82\xcd 64 MB \x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xe9\x82\xbd\x82\xdf"
      "\x95\xdb\x91\xb6\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
  const std::string cannot_create =
      "\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
  // The large file passes kMaxFileSize by the length of before.
  const std::string huge = before + std::string(ini::IniFile::kMaxFileSize, ';');
  struct Case {
    const char* what;
    // These references bind to the strings above, which outlive the cases.
    const std::string& contents;
    bool held, read_only;
    const std::string& message;
  };
  const Case cases[] = {
      {"held without sharing", before, true, false, cannot_open},
      {"larger than the bound", huge, false, false, too_large},
      {"read-only", before, false, true, cannot_create},
  };
  for (const Case& c : cases) {
    errors_.clear();
    store(c.contents);
    // Read-only is set before opening and held only after, so the form opens on the file and only
    // the OK step meets the lock.
    files_.set_read_only(kIni, c.read_only);
    open();
    files_.set_held(kIni, c.held);
    add_field(kTitle);
    press_ok();
    // Releasing the file lets the next case's store replace it.
    files_.set_held(kIni, false);
    EXPECT_EQ(form().modal_result, forms::kModalOk) << c.what;
    EXPECT_EQ(errors_, (std::vector<std::string>{file + c.message})) << c.what;
    // Comparing with == keeps a failure from printing the contents, which in the large case exceed
    // kMaxFileSize.
    EXPECT_TRUE(stored() == c.contents) << c.what;
    // The settings in memory take the dialog's values all the same.
    ASSERT_FALSE(settings_.DefaultItems.empty()) << c.what;
    // The title added in the form, code 2, is last in memory despite the failed save.
    EXPECT_EQ(settings_.DefaultItems.back(), Field(2)) << c.what;
  }
}

}  // namespace
}  // namespace dialogs

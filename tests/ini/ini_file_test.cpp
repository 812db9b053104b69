/*
 * Tests IniFile, which parses INI text into lines kept as read and serializes them back unchanged
 * until edited. find, read_string, read_integer and keys look up section and key names with ASCII
 * letter case folded, and the first of any duplicate counts. write_string and delete_key edit
 * those lines in place or add new ones, and load, load_for_update and save go through a fileio
 * file system. UTF-16 files with a byte-order mark are read as Shift-JIS and written back in
 * UTF-16, and serialize gives nullopt when a file cannot be written back exactly.
 */
#include "ini/ini_file.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/memory_file_system.h"
#include "support/utf16_file.h"

namespace {

using ini::IniFile;
using namespace std::string_view_literals;

// The lines joined with CR LF, each ended by one: the form that serialize() writes.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  // Every line, the last included, gets its CR LF, so the lines [S] and A=1 give [S] CR LF A=1 CR
  // LF.
  for (const std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

TEST(IniFileParse, UnmodifiedFileIsWrittenBackByteForByte) {
  // The inputs cover the empty file, each kind of line end, a missing final line end, blanks,
  // comments, lines without an equals sign, an unclosed bracket, duplicates, Shift-JIS bytes, a
  // UTF-8 byte-order mark and UTF-16 in both byte orders; the UTF-16 ones use sv literals so their
  // NUL bytes stay in the view.
  const std::string_view cases[] = {
      "",
      "[S]\r\nA=1\r\n",
      "[S]\nA=1\n",
      "[S]\rA=1\r",
      "[S]\r\nA=1",
      "[S]\nA=1\r\nB=2\rC=3",
      "\r\n[S]\r\n\r\n\r\nA=1\r\n\r\n",
      "  [ S ]  \r\n  A  =  1  \r\n\t\r\n",
      "; head\r\nbefore=section\r\n[S]\r\n;A=1\r\n  ; indented\r\nno equals sign\r\n[unclosed\r\n",
      "[S]\r\nA=1\r\nA=2\r\n[s]\r\nA=3\r\n",
      "[\x83\x41]\r\n\x95\x5C=\x83\x5C\r\n",
      "\xEF\xBB\xBF[S]\r\nA=1\r\n",
      "\xFF\xFE[\0S\0]\0\r\0\n\0A\0=\0\x42\x30\r\0\n\0"sv,
      "\xFE\xFF\0[\0S\0]\0\n\0A\0=\x30\x42"sv,
  };
  for (const std::string_view input : cases) {
    // PrintToString is streamed after a failure so the case can be told apart even when it holds
    // NUL or high bytes.
    EXPECT_EQ(IniFile::parse(input).serialize(), input) << ::testing::PrintToString(input);
  }
}

TEST(IniFileParse, EveryKindOfLineEndEndsALine) {
  struct Case {
    const char* what;
    std::string_view input;
  };
  // The last case mixes CR, LF and CR LF and has no final line end, so B=2 runs to the end of the
  // text.
  const Case cases[] = {
      {"CR LF", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
      {"LF", "[S]\nA=1\n[T]\nB=2\n"},
      {"CR alone", "[S]\rA=1\r[T]\rB=2\r"},
      {"mixed, no final end", "[S]\rA=1\n[T]\r\nB=2"},
  };
  for (const Case& c : cases) {
    const IniFile file = IniFile::parse(c.input);
    EXPECT_EQ(file.find("S", "A"), "1") << c.what;
    EXPECT_EQ(file.find("T", "B"), "2") << c.what;
  }
}

// Lines the save does not change keep their own line end; lines of ours take the file's first
// one; a file without a final line end stays without.
TEST(IniFileWrite, LineEndsOfTheFileAreKept) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string_view expected;
  };
  // Trace of the mixed case: the first line end is LF, so the added New=x ends with LF, while the
  // rewritten A=2 keeps its own CR LF. With no line end at all, CR LF is used, and the last line
  // written stays unterminated, matching the file.
  const Case cases[] = {
      {"LF file", "[H]\nK=1\n[S]\nA=1\n", "[H]\nK=1\n[S]\nA=2\nNew=x\n"},
      {"CR file", "[H]\rK=1\r[S]\rA=1\r", "[H]\rK=1\r[S]\rA=2\rNew=x\r"},
      {"mixed keeps each", "[H]\nK=1\r\n[S]\rA=1\r\n", "[H]\nK=1\r\n[S]\rA=2\r\nNew=x\n"},
      {"no final end, rewritten last", "[S]\nA=1", "[S]\nA=2\nNew=x"},
      {"no final end, section appended", "[H]\nK=1", "[H]\nK=1\n\n[S]\nA=2\nNew=x"},
      {"no line end at all", "[S]", "[S]\r\nA=2\r\nNew=x"},
  };
  for (const Case& c : cases) {
    IniFile file = IniFile::parse(c.input);
    // A is written before New, so New is always placed after A's line, whether A was replaced or
    // added.
    file.write_string("S", "A", "2");
    file.write_string("S", "New", "x");
    EXPECT_EQ(file.serialize(), c.expected) << c.what;
  }
}

TEST(IniFileRead, SectionAndKeyNamesIgnoreAsciiLetterCase) {
  // Lookups fold ASCII letter case of both section and key names: mysection and MYSECTION both
  // find MySection.
  const IniFile file = IniFile::parse("[MySection]\r\nDEFAULT0=one\r\ndefault1=two\r\n");
  EXPECT_EQ(file.find("mysection", "default0"), "one");
  EXPECT_EQ(file.find("MYSECTION", "Default0"), "one");
  EXPECT_EQ(file.find("MySection", "DeFaUlT1"), "two");
  EXPECT_EQ(file.find("Other", "Default0"), std::nullopt);
}

TEST(IniFileRead, ShiftJisTrailBytesAreNeverFolded) {
  // 0x83 0x41 and 0x83 0x61 are two different katakana, though 0x41/0x61 look like "A"/"a".
  const IniFile file = IniFile::parse(
      "[\x83\x41]\r\n"
      "\x83\x41Key=first\r\n"
      "\x83\x61Key=second\r\n");
  EXPECT_EQ(file.find("\x83\x41", "\x83\x41key"), "first");
  EXPECT_EQ(file.find("\x83\x41", "\x83\x61KEY"), "second");
  // The section names here differ only in the trail byte, so no section matches and the lookup
  // gives nullopt.
  EXPECT_EQ(file.find("\x83\x61", "\x83\x41Key"), std::nullopt);
  const IniFile only_upper = IniFile::parse("[S]\r\n\x83\x41=x\r\n");
  // Even a key of just a lead and trail byte is matched byte for byte: the lowercase letter's byte
  // does not find the uppercase one.
  EXPECT_EQ(only_upper.find("S", "\x83\x61"), std::nullopt);
}

TEST(IniFileRead, BlanksAroundKeysAndValuesAreStripped) {
  // Spaces and tabs are stripped around section names, keys and values but kept inside them, and
  // only the first equals sign splits key from value.
  const IniFile file = IniFile::parse(
      "  [ Spaced Name ]  \r\n"
      "  Key \t=  a  b \t\r\n"
      "Inner Key=x\r\n"
      "Equals=a=b\r\n"
      "Empty=\r\n"
      "Blank =   \r\n");
  EXPECT_EQ(file.find("Spaced Name", "Key"), "a  b");
  EXPECT_EQ(file.find("spaced name", "inner key"), "x");
  EXPECT_EQ(file.find("Spaced Name", "Equals"), "a=b");
  EXPECT_EQ(file.find("Spaced Name", "Empty"), "");
  EXPECT_EQ(file.find("Spaced Name", "Blank"), "");
}

// The later section [s] folds to the same name as [S], so its keys are never looked up: B, present
// only there, is not found.
TEST(IniFileRead, FirstOfDuplicateSectionsAndKeysCounts) {
  const IniFile file = IniFile::parse(
      "[S]\r\n"
      "A=1\r\n"
      "a=2\r\n"
      "[s]\r\n"
      "A=3\r\n"
      "B=4\r\n");
  EXPECT_EQ(file.find("S", "A"), "1");
  EXPECT_EQ(file.find("S", "B"), std::nullopt);
  // keys gives the spelling of a key's first line, A rather than a.
  EXPECT_EQ(file.keys("S"), (std::vector<std::string>{"A"}));
}

// Lines before any section are not keys even under an empty section name, and lines starting with
// a semicolon are comments.
TEST(IniFileRead, OnlyKeyLinesInsideSectionsAreKeys) {
  const IniFile file = IniFile::parse(
      "Before=section\r\n"
      "[S]\r\n"
      ";Comment=1\r\n"
      "NoEquals\r\n"
      "[unclosed=2\r\n"
      "Key=3\r\n");
  EXPECT_EQ(file.find("", "Before"), std::nullopt);
  EXPECT_EQ(file.find("S", ";Comment"), std::nullopt);
  EXPECT_EQ(file.find("S", "Comment"), std::nullopt);
  EXPECT_EQ(file.find("S", "NoEquals"), std::nullopt);
  // A line starting with a bracket but lacking the closing one is read as a key line, so its key
  // is [unclosed.
  EXPECT_EQ(file.find("S", "[unclosed"), "2");
  EXPECT_EQ(file.keys("S"), (std::vector<std::string>{"[unclosed", "Key"}));
}

// read_string gives the default only when the section or key is absent, not when the value is
// empty.
TEST(IniFileRead, ExistingEmptyValueIsEmptyNotTheDefault) {
  const IniFile file = IniFile::parse("[S]\r\nEmpty=\r\nSet=value\r\n");
  EXPECT_EQ(file.read_string("S", "Empty", "default"), "");
  EXPECT_EQ(file.read_string("S", "Set", "default"), "value");
  EXPECT_EQ(file.read_string("S", "Missing", "default"), "default");
  EXPECT_EQ(file.read_string("Missing", "Set", "default"), "default");
}

// read_integer accepts blanks around the number and hex with a dollar sign or 0x prefix, and falls
// back on trailing junk or an empty value.
TEST(IniFileRead, ReadIntegerFallsBackWhenMissingOrNotAnInteger) {
  const IniFile file =
      IniFile::parse("[S]\r\nDec= -12 \r\nHex=$10\r\nHex2=0x10\r\nJunk=12x\r\nEmpty=\r\n");
  EXPECT_EQ(file.read_integer("S", "Dec", 7), -12);
  EXPECT_EQ(file.read_integer("S", "Hex", 7), 16);
  EXPECT_EQ(file.read_integer("S", "Hex2", 7), 16);
  EXPECT_EQ(file.read_integer("S", "Junk", 7), 7);
  EXPECT_EQ(file.read_integer("S", "Empty", 7), 7);
  EXPECT_EQ(file.read_integer("S", "Missing", 7), 7);
}

TEST(IniFileRead, KeysListsEachKeyOnceInFileOrder) {
  const IniFile file = IniFile::parse("[S]\r\nB=1\r\n;c\r\nA=2\r\nb=3\r\nC=4\r\n");
  // The section is found as s, B and b count as one key under its first spelling, and the comment
  // line is skipped.
  EXPECT_EQ(file.keys("s"), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_TRUE(file.keys("Missing").empty());
}

TEST(IniFileWrite, ExistingKeyIsReplacedInPlaceWithItsSpelling) {
  IniFile file = IniFile::parse(
      "; head\r\n"
      "[S]\r\n"
      "  KEY =  old value ; not a comment\r\n"
      "; between\r\n"
      "Other=1\r\n");
  file.write_string("s", "key", "new");
  EXPECT_EQ(file.find("S", "Key"), "new");
  // The key keeps its spelling KEY but loses its surrounding blanks, and the whole old value is
  // replaced, text after the semicolon included, since a semicolon inside a value starts no
  // comment.
  EXPECT_EQ(file.serialize(), Lines({"; head", "[S]", "KEY=new", "; between", "Other=1"}));
}

TEST(IniFileWrite, WritesTheFirstOfDuplicateKeysAndSections) {
  // Only the first A of the first S section changes; the duplicate key and the second S section
  // keep their values.
  IniFile file = IniFile::parse("[S]\r\nA=1\r\nA=2\r\n[S]\r\nA=3\r\n");
  file.write_string("S", "A", "x");
  EXPECT_EQ(file.serialize(), Lines({"[S]", "A=x", "A=2", "[S]", "A=3"}));
}

TEST(IniFileWrite, NewKeyGoesAfterTheLastKeyLineOfItsSection) {
  IniFile file = IniFile::parse(
      "[S]\r\n"
      "A=1\r\n"
      "; inside\r\n"
      "B=2\r\n"
      "; closing comment\r\n"
      "\r\n"
      "[T]\r\n"
      "C=3\r\n");
  file.write_string("S", "New", "x");
  file.write_string("S", "Newer", "y");
  EXPECT_EQ(file.find("S", "new"), "x");
  // Both new keys go after B=2, the last key line, and ahead of the closing comment and blank;
  // Newer follows New because New is now the last key line.
  EXPECT_EQ(file.serialize(), Lines({"[S]", "A=1", "; inside", "B=2", "New=x", "Newer=y",
                                     "; closing comment", "", "[T]", "C=3"}));
}

TEST(IniFileWrite, NewKeyInSectionWithoutKeysGoesRightAfterItsSectionLine) {
  IniFile file = IniFile::parse("[S]\r\n; about S\r\n\r\n[T]\r\n");
  file.write_string("S", "A", "1");
  // With no key line in the section, the new key goes right after the section line, ahead of the
  // comment about S.
  EXPECT_EQ(file.serialize(), Lines({"[S]", "A=1", "; about S", "", "[T]"}));
}

TEST(IniFileWrite, MissingSectionIsAppendedAtTheEnd) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string expected;
  };
  // One blank line separates the appended section from what precedes it, unless the file is empty
  // or already ends with a blank line.
  const Case cases[] = {
      {"empty file", "", Lines({"[New]", "Key=v"})},
      {"blank line added", "[S]\r\nA=1\r\n", Lines({"[S]", "A=1", "", "[New]", "Key=v"})},
      {"no second blank line", "[S]\r\nA=1\r\n\r\n", Lines({"[S]", "A=1", "", "[New]", "Key=v"})},
      {"after a keyless section", "[S]\r\n", Lines({"[S]", "", "[New]", "Key=v"})},
      {"after lines before any section", "; only a comment\r\n",
       Lines({"; only a comment", "", "[New]", "Key=v"})},
  };
  for (const Case& c : cases) {
    IniFile file = IniFile::parse(c.input);
    file.write_string("New", "Key", "v");
    EXPECT_EQ(file.serialize(), c.expected) << c.what;
    EXPECT_EQ(file.find("new", "key"), "v") << c.what;
  }
}

TEST(IniFileWrite, ValueIsKeptAsWrittenUntilReadBack) {
  IniFile file;
  file.write_string("S", "Empty", "");
  EXPECT_EQ(file.read_string("S", "Empty", "default"), "");
  // A default-constructed IniFile is empty; a written empty value serializes as the key and an
  // equals sign.
  EXPECT_EQ(file.serialize(), Lines({"[S]", "Empty="}));
}

TEST(IniFileDelete, RemovesTheKeyLineAndKeepsCommentsAndBlanks) {
  IniFile file = IniFile::parse(
      "[S]\r\n"
      "; about A\r\n"
      "A=1\r\n"
      "\r\n"
      "B=2\r\n"
      "[T]\r\n"
      "A=3\r\n");
  // Names are matched with case folded, and deleting a missing key or from a missing section
  // changes nothing.
  file.delete_key("s", "a");
  file.delete_key("S", "Missing");
  file.delete_key("Missing", "A");
  EXPECT_EQ(file.find("S", "A"), std::nullopt);
  EXPECT_EQ(file.find("T", "A"), "3");
  // Only the key line goes; the comment above it and the blank line after it stay, and A in
  // section T is untouched.
  EXPECT_EQ(file.serialize(), Lines({"[S]", "; about A", "", "B=2", "[T]", "A=3"}));
}

TEST(IniFileDelete, LaterDuplicateKeyTakesOver) {
  // Trace: deleting A removes A=1, so a=3 is the first match; writing then replaces a=3 keeping
  // its spelling a, and each further delete removes the next remaining match.
  IniFile file = IniFile::parse("[S]\r\nA=1\r\nB=2\r\na=3\r\nA=4\r\n");
  file.delete_key("S", "A");
  EXPECT_EQ(file.find("S", "A"), "3");
  file.write_string("S", "A", "x");
  EXPECT_EQ(file.serialize(), Lines({"[S]", "B=2", "a=x", "A=4"}));
  file.delete_key("S", "A");
  EXPECT_EQ(file.find("S", "A"), "4");
  file.delete_key("S", "A");
  EXPECT_EQ(file.find("S", "A"), std::nullopt);
  EXPECT_EQ(file.keys("S"), (std::vector<std::string>{"B"}));
}

TEST(IniFileDelete, NewKeyAfterDeletingTheLastKeyGoesAfterTheKeyBeforeIt) {
  IniFile file = IniFile::parse("[S]\r\nA=1\r\n; c\r\nB=2\r\n; tail\r\n");
  file.delete_key("S", "B");
  file.write_string("S", "C", "3");
  // After B is deleted, the last key line is A=1, so C goes right after it; with every key gone, D
  // goes right after the section line.
  EXPECT_EQ(file.serialize(), Lines({"[S]", "A=1", "C=3", "; c", "; tail"}));
  file.delete_key("S", "C");
  file.delete_key("S", "A");
  file.write_string("S", "D", "4");
  EXPECT_EQ(file.serialize(), Lines({"[S]", "D=4", "; c", "; tail"}));
}

TEST(IniFileStorage, SaveWritesTheWholeFileAndLoadReadsItBack) {
  fileio::MemoryFileSystem files;
  files.add("host.ini", "[Host]\r\nKeep=1\r\n; comment\r\n[S]\r\nA=1\r\n");
  IniFile file = IniFile::load(files, "host.ini");
  file.write_string("S", "A", "2");
  // save writes the whole serialized file, so untouched sections and comments come through as they
  // were read.
  ASSERT_TRUE(file.save(files, "host.ini"));
  ASSERT_NE(files.contents("host.ini"), nullptr);
  EXPECT_EQ(*files.contents("host.ini"), Lines({"[Host]", "Keep=1", "; comment", "[S]", "A=2"}));
  EXPECT_EQ(IniFile::load(files, "host.ini").find("S", "A"), "2");
}

TEST(IniFileStorage, FailedSaveReturnsFalseAndLeavesTheOldContents) {
  fileio::MemoryFileSystem files;
  files.add("host.ini", "[S]\r\nA=1\r\n");
  IniFile file = IniFile::load(files, "host.ini");
  file.write_string("S", "A", "2");
  files.set_fail_writes(true);
  // A refused write makes save return false and leaves the stored bytes unchanged.
  EXPECT_FALSE(file.save(files, "host.ini"));
  EXPECT_EQ(*files.contents("host.ini"), "[S]\r\nA=1\r\n");
}

TEST(IniFileStorage, MissingOrUnreadableFileLoadsEmpty) {
  fileio::MemoryFileSystem files;
  // A missing file and a held, unreadable one both load as an empty IniFile that serializes to
  // nothing.
  EXPECT_EQ(IniFile::load(files, "missing.ini").serialize(), "");
  files.add("held.ini", "[S]\r\nA=1\r\n");
  files.set_held("held.ini", true);
  const IniFile held = IniFile::load(files, "held.ini");
  EXPECT_EQ(held.find("S", "A"), std::nullopt);
  EXPECT_EQ(held.serialize(), "");
}

// Only absence reads as an empty file for a save; anything else that keeps the file from
// being read whole stops the save before it could replace what it did not read.
TEST(IniFileStorage, LoadForUpdateRefusesAFileItCannotReadWhole) {
  fileio::MemoryFileSystem files;
  files.add("held.ini", "[Host]\r\nKeep=1\r\n");
  files.set_held("held.ini", true);
  // kMaxFileSize is the largest size still read: one byte more gives TooLarge, exactly that many
  // gives Read.
  files.add("huge.ini", std::string(IniFile::kMaxFileSize + 1, ';'));
  files.add("limit.ini", std::string(IniFile::kMaxFileSize, ';'));
  struct Case {
    const char* path;
    fileio::ReadStatus status;
    bool loaded;
  };
  const Case cases[] = {
      {"missing.ini", fileio::ReadStatus::Missing, true},
      {"held.ini", fileio::ReadStatus::Unreadable, false},
      {"huge.ini", fileio::ReadStatus::TooLarge, false},
      {"limit.ini", fileio::ReadStatus::Read, true},
  };
  for (const Case& c : cases) {
    // load_for_update reports why a read failed through this out parameter and gives no IniFile
    // for any failure but absence.
    fileio::ReadStatus status{};
    const auto file = IniFile::load_for_update(files, c.path, status);
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_EQ(file.has_value(), c.loaded) << c.path;
    // For reading the settings, every failure gives the defaults.
    EXPECT_EQ(IniFile::load(files, c.path).find("Host", "Keep"), std::nullopt) << c.path;
  }
}

// The name lies between the first "[" and the line's last "]": a character whose second byte
// is 0x5D belongs to it.
TEST(IniFileRead, SectionNameRunsToTheLastClosingBracket) {
  struct Case {
    const char* what;
    std::string_view line;
    std::string_view name;
  };
  const Case cases[] = {
      {"zo at the end", "[\x83\x5D]", "\x83\x5D"},
      {"ten in the middle",
       "[a\x93\x5D"
       "b]",
       "a\x93\x5D"
       "b"},
      {"bracket inside", "[a]b]", "a]b"},
      {"text after the name", "[S] ; note", "S"},
      {"blanks around", "  [ \x95\x5D ]  ", "\x95\x5D"},
  };
  for (const Case& c : cases) {
    IniFile file = IniFile::parse(std::string(c.line) + "\r\nKey=1\r\n");
    EXPECT_EQ(file.find(c.name, "Key"), "1") << c.what;
    // Writing to the name found rewrites only the key line; the section line keeps its exact
    // bytes, bracket and trailing text included.
    file.write_string(c.name, "Key", "2");
    EXPECT_EQ(file.serialize(), std::string(c.line) + "\r\nKey=2\r\n") << c.what;
  }
  // A trail byte 0x5D alone does not close a section line.
  EXPECT_EQ(IniFile::parse("[\x83\x5D\r\nKey=1\r\n").find("\x83", "Key"), std::nullopt);
}

// A UTF-8 byte-order mark is not part of the first line, and is kept.
TEST(IniFileRead, Utf8ByteOrderMarkIsKeptApart) {
  IniFile file = IniFile::parse("\xEF\xBB\xBF[S]\r\nA=1\r\n");
  EXPECT_EQ(file.find("S", "A"), "1");
  file.write_string("S", "A", "2");
  EXPECT_EQ(file.serialize(), "\xEF\xBB\xBF[S]\r\nA=2\r\n");
}

// The Windows profile functions read and keep UTF-16 files with a byte-order mark: so do we,
// reading them as Shift-JIS and writing lines of ours back in UTF-16.
TEST(IniFileWrite, Utf16FileStaysUtf16) {
  // "[Host]" "Name=あ" (U+3042, 0x82 0xA0 in Shift-JIS) "[S]" "A=1", little-endian, CR LF.
  const std::string le(
      "\xFF\xFE[\0H\0o\0s\0t\0]\0\r\0\n\0N\0a\0m\0e\0=\0\x42\x30\r\0\n\0"
      "[\0S\0]\0\r\0\n\0A\0=\0\x31\0\r\0\n\0"sv);
  // Values come back as Shift-JIS from the UTF-16 file.
  IniFile file = IniFile::parse(le);
  EXPECT_EQ(file.find("Host", "Name"), "\x82\xA0");
  EXPECT_EQ(file.find("S", "A"), "1");
  file.write_string("S", "A", "\x82\xA0");
  file.write_string("New", "K", "v");
  // The Shift-JIS value written for A comes out as the same two UTF-16 bytes as the Name line's,
  // and the appended section gets a blank line and CR LF, the file's first line end.
  EXPECT_EQ(file.serialize(),
            std::string("\xFF\xFE[\0H\0o\0s\0t\0]\0\r\0\n\0N\0a\0m\0e\0=\0\x42\x30\r\0\n\0"
                        "[\0S\0]\0\r\0\n\0A\0=\0\x42\x30\r\0\n\0\r\0\n\0"
                        "[\0N\0e\0w\0]\0\r\0\n\0K\0=\0v\0\r\0\n\0"sv));

  // Big-endian, LF.
  IniFile big = IniFile::parse(std::string("\xFE\xFF\0[\0S\0]\0\n\0A\0=\0\x31\0\n"sv));
  // The big-endian file uses LF and ends with one, so the rewritten line keeps that LF.
  EXPECT_EQ(big.find("S", "A"), "1");
  big.write_string("S", "A", "2");
  EXPECT_EQ(big.serialize(), std::string("\xFE\xFF\0[\0S\0]\0\n\0A\0=\0\x32\0\n"sv));
}

// However many blanks go before it, a section line starts a section: the keys after it are
// never the section before's, and a write to that one leaves them as they are.
TEST(IniFileWrite, Utf16SectionLineAfterManyBlanksStartsASection) {
  // The blanks go at the start of the [Other] line itself; 32 blanks are 64 bytes in UTF-16, and
  // the larger counts show the section line is still found with no limit on leading blanks.
  struct Case {
    std::string blanks;
    const char* shows;
  } const cases[] = {
      {"", "none"},
      {std::string(31, ' '), "31 blanks"},
      {std::string(32, ' '), "32 blanks: 64 bytes of UTF-16"},
      {std::string(40, ' '), "40 blanks"},
      {std::string(5000, '\t'), "5000 tabs"},
  };
  for (const Case& c : cases) {
    const std::string other = "[Other]\r\nDefault=1\r\nDefault0=7\r\nDataN=keep\r\n";
    IniFile file =
        IniFile::parse(fixtures::utf16le_file("[mac_Tunlex]\r\nKind=2\r\n" + c.blanks + other));
    EXPECT_EQ(file.find("Other", "Default0"), "7") << c.shows;
    EXPECT_EQ(file.find("mac_Tunlex", "Default0"), std::nullopt) << c.shows;
    file.write_string("mac_Tunlex", "Kind", "3");
    // Default0 is new in mac_Tunlex, so it goes after Kind, before the line that holds the blanks
    // and [Other].
    file.write_string("mac_Tunlex", "Default0", "1");
    // DataN exists only in Other, so this delete leaves the file as it was.
    file.delete_key("mac_Tunlex", "DataN");
    EXPECT_EQ(file.serialize(),
              fixtures::utf16le_file("[mac_Tunlex]\r\nKind=3\r\nDefault0=1\r\n" + c.blanks + other))
        << c.shows;
  }
}

// What cannot be written back exactly is not written at all.
TEST(IniFileWrite, Utf16FileThatCannotBeKeptIsNotSerialized) {
  // The file ends with a single byte after a UTF-16 unit, an odd length: it still reads, but once
  // edited it has no exact form, so serialize gives nullopt and save writes no file.
  IniFile odd = IniFile::parse(std::string("\xFF\xFE[\0S\0]\0\r\0\n\0A\0=\0\x31\0\x0A"sv));
  EXPECT_EQ(odd.find("S", "A"), "1");
  odd.write_string("S", "A", "2");
  EXPECT_EQ(odd.serialize(), std::nullopt);
  fileio::MemoryFileSystem files;
  EXPECT_FALSE(odd.save(files, "odd.ini"));
  EXPECT_EQ(files.contents("odd.ini"), nullptr);

  // The file has no line end.
  IniFile utf16 = IniFile::parse(std::string("\xFF\xFE[\0S\0]\0"sv));
  utf16.write_string("S", "A", "\x82");  // a lone lead byte has no UTF-16 form
  EXPECT_EQ(utf16.serialize(), std::nullopt);
  // 0xED 0x40 (NEC's copy of an IBM character) would read back as 0xFA 0x5C.
  utf16.write_string("S", "A", "\xED\x40");
  EXPECT_EQ(utf16.serialize(), std::nullopt);
  utf16.write_string("S", "A", "\xFA\x5C");
  // Once the value has a form that reads back the same, serialize succeeds again, so the outcome
  // follows the current value.
  EXPECT_NE(utf16.serialize(), std::nullopt);
}

TEST(IniFileScale, SectionOfOneHundredThousandKeysLoadsAndRewrites) {
  constexpr int kKeys = 100'000;
  std::string contents = "[Tunlex]\r\nDefault=100000\r\n";
  for (int i = 0; i < kKeys; ++i) {
    contents += "Default" + std::to_string(i) + "=" + std::to_string(i % 12) + "\r\n";
  }
  contents += "[Other]\r\nKind=3\r\n";
  IniFile file = IniFile::parse(contents);
  for (int i = 0; i < kKeys; ++i) {
    // Every key is read back with section and key names in another case, over a section of 100,001
    // keys counting Default.
    ASSERT_EQ(file.read_integer("tunlex", "DEFAULT" + std::to_string(i), -1), i % 12) << i;
  }
  EXPECT_EQ(file.keys("Tunlex").size(), std::size_t{kKeys + 1});

  // The save path of the setup dialog: delete every entry key, then write them anew.
  for (int i = 0; i < kKeys; ++i) file.delete_key("Tunlex", "Default" + std::to_string(i));
  for (int i = 0; i < kKeys; ++i) {
    file.write_string("Tunlex", "Default" + std::to_string(i), std::to_string(i % 12));
  }
  // Trace: after the deletes only Default is left, and each write goes after the last key line, so
  // Default0 to Default99999 return in their original order and the bytes match.
  EXPECT_EQ(file.serialize(), contents);
}

TEST(IniFileScale, TenMegabyteFileAndMegabyteValueRoundTrip) {
  // A host's file of 10 MB: many sections of long lines, then ours with a value of 1 MB.
  const std::string long_value(1 << 20, 'v');
  std::string contents;
  // Sections of 100 lines of about 900 bytes each are added until the text passes 10,000,000
  // bytes.
  for (int section = 0; contents.size() < 10'000'000; ++section) {
    contents += "[Host" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 100; ++key) {
      contents += "Key" + std::to_string(key) + "=" +
                  std::string(900, static_cast<char>('a' + key % 26)) + "\r\n";
    }
  }
  contents += "[Tunlex]\r\nDataF=" + long_value + "\r\nKind=4\r\n";
  IniFile file = IniFile::parse(contents);
  EXPECT_EQ(file.read_string("Tunlex", "DataF", ""), long_value);
  EXPECT_EQ(file.read_integer("Tunlex", "Kind", -1), 4);
  EXPECT_EQ(file.serialize(), contents);

  file.write_string("Tunlex", "Kind", "5");
  fileio::MemoryFileSystem files;
  ASSERT_TRUE(file.save(files, "host.ini"));
  const std::string saved = *files.contents("host.ini");
  ASSERT_EQ(saved.size(), contents.size());
  // Kind changes from 4 to 5, one digit for one, so the size is unchanged and only the last three
  // bytes differ.
  EXPECT_EQ(saved.substr(0, saved.size() - 3), contents.substr(0, contents.size() - 3));
  EXPECT_EQ(saved.substr(saved.size() - 3), "5\r\n");
}

}  // namespace

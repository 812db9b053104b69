// Folders given on the command line, through whole runs.

#include <gtest/gtest.h>

#include "host/cli.h"
#include "run_harness.h"

namespace host {
namespace {

// In FakeSystem a folder maps to its entries, or to nullopt when it cannot be listed, which is
// reported as Permission denied; an entry whose third field is false has a name that cannot be
// used, and a Skipped entry counts only toward "passed over".
TEST(RunTunlex, ReportsWhatCannotBeListedOrReadAndGoesOn) {
  using Kind = FolderEntry::Kind;
  FakeBackend backend;
  FakeSystem system;
  // The entries are out of order, yet a.mp3 is printed before b.mp3; x.txt is neither read nor
  // reported; without -r neither subfolder is entered, so neither is reported.
  system.folders["f"] = std::vector<FolderEntry>{
      {"f/b.mp3", Kind::File},   {"f/a.mp3", Kind::File}, {"f/?.mp3", Kind::File, false},
      {"f/x.txt", Kind::File},   {"f/sub", Kind::Folder}, {"f/?", Kind::Folder, false},
      {"f/link", Kind::Skipped},
  };
  system.folders["f/sub"] = std::nullopt;
  system.folders["g"] = std::nullopt;
  Options options = tsv_options({"f", "missing.mp3", "g"}, "T");
  RunResult result = run(backend, system, options);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "f/a.mp3\t<T>\nf/b.mp3\t<T>\n");
  // The messages come in path order, not in the command line's order, and the count of what was
  // passed over comes last; any unread path makes the code 1.
  EXPECT_EQ(result.err,
            "tunlex: cannot read 'f/?.mp3': the name cannot be written in Shift-JIS\n"
            "tunlex: cannot read 'g': Permission denied\n"
            "tunlex: cannot read 'missing.mp3': No such file or directory\n"
            "tunlex: 1 other file passed over\n");

  // With -r the walk enters both subfolders: f/? is reported for its name and f/sub for the
  // listing refused, while the printed answers stay the same.
  options.recursive = true;
  result = run(backend, system, options);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "f/a.mp3\t<T>\nf/b.mp3\t<T>\n");
  EXPECT_EQ(result.err,
            "tunlex: cannot read 'f/?': the name cannot be written in Shift-JIS\n"
            "tunlex: cannot read 'f/?.mp3': the name cannot be written in Shift-JIS\n"
            "tunlex: cannot read 'f/sub': Permission denied\n"
            "tunlex: cannot read 'g': Permission denied\n"
            "tunlex: cannot read 'missing.mp3': No such file or directory\n"
            "tunlex: 1 other file passed over\n");
}

// So that a JSON reader sees every path: the walk's are written as it finds them.
TEST(RunTunlex, JsonHasARecordForEachPathThatCannotBeRead) {
  // A folder's unusable entry and an unlistable folder give records as the walk finds them, before
  // the folder's answers, while missing.mp3, a file operand, comes after; the code is still 1.
  FakeBackend backend;
  FakeSystem system;
  system.folders["f"] = std::vector<FolderEntry>{{"f/?.mp3", FolderEntry::Kind::File, false},
                                                 {"f/a.mp3", FolderEntry::Kind::File}};
  system.folders["g"] = std::nullopt;
  Options options;
  options.format = Format::Json;
  options.parameter = "T";
  options.files = {"f", "g", "missing.mp3"};
  const RunResult result = run(backend, system, options);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out,
            "{\"path\":\"f/?.mp3\",\"error\":\"the name cannot be written in Shift-JIS\"}\n"
            "{\"path\":\"g\",\"error\":\"Permission denied\"}\n"
            "{\"path\":\"f/a.mp3\",\"answer\":\"<T>\"}\n"
            "{\"path\":\"missing.mp3\",\"error\":\"No such file or directory\"}\n");
}

// The same names are shown escaped when the last argument to run is true, in lower-case hex, and
// as raw bytes when it is false; with UTF-8 output the two bytes C2 9B, one control character, are
// escaped as well.
TEST(RunTunlex, ShowsNamesInMessagesEscapedOnlyOnATerminal) {
  FakeBackend backend;
  FakeSystem system;
  system.folders["f\x1b[2J"] = std::nullopt;
  system.folders["g"] =
      std::vector<FolderEntry>{{"g/\x07.mp3", FolderEntry::Kind::File, /*usable=*/false}};
  Options options = tsv_options({"f\x1b[2J", "g", "missing\xC2\x9B.mp3"}, "T");
  options.encoding = Encoding::Utf8;
  EXPECT_EQ(run(backend, system, options, true).err,
            "tunlex: cannot read 'f\\x1b[2J': Permission denied\n"
            "tunlex: cannot read 'g/\\x07.mp3': the name cannot be written in Shift-JIS\n"
            "tunlex: cannot read 'missing\\xc2\\x9b.mp3': No such file or directory\n");
  EXPECT_EQ(run(backend, system, options, false).err,
            "tunlex: cannot read 'f\x1b[2J': Permission denied\n"
            "tunlex: cannot read 'g/\x07.mp3': the name cannot be written in Shift-JIS\n"
            "tunlex: cannot read 'missing\xC2\x9B.mp3': No such file or directory\n");
}

}  // namespace
}  // namespace host

// The listing, TSV and JSON of a file, through whole runs.

#include <gtest/gtest.h>

#include "host/cli.h"
#include "run_harness.h"

namespace host {
namespace {

TEST(RunTunlex, PrintsOneAnswerPerFileForAParameter) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  // An empty parameter asks for the plug-in's default answer, which FakeBackend gives as the
  // Shift-JIS bytes for テ.
  options.parameter = "";
  options.encoding = Encoding::Utf8;
  options.files = {"a.mp3", "b.mp3"};
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, false), 0);
  // Each file gives a single line holding only the answer, converted from the plug-in's Shift-JIS
  // to UTF-8 because UTF-8 was asked for.
  EXPECT_EQ(out.str(), "\xE3\x83\x86\n\xE3\x83\x86\n");  // テ in UTF-8
}

TEST(RunTunlex, TsvGivesOneLineOfAllItemsPerFile) {
  FakeBackend backend;
  FakeSystem system;
  // Without a parameter, tsv_options asks for every item, so the line holds the path, the eleven
  // letters' answers in the order P T A N Y G S B F V C, and the default answer last.
  const RunResult result = run(backend, system, tsv_options({"d/a.mp3"}));
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "d/a.mp3\t<P>\t<T>\t<A>\t<N>\t<Y>\t<G>\t<S>\t<B>\t<F>\t<V>\t<C>\t\xE3\x83\x86\n");
  // The path is split at its last slash into folder "d" and file name "a.mp3". Only the first
  // request, P, has read flag 1, which reads the file; T and the later items have flag 0 and are
  // answered from what that read kept.
  EXPECT_NE(backend.log.find("exec 'P' d a.mp3 1\nexec 'T' d a.mp3 0\n"), std::string::npos);
}

TEST(RunTunlex, TsvHeaderNamesTheColumnsFirst) {
  struct Case {
    const char* parameter;
    std::string out;
  } const cases[] = {
      {nullptr,
       "path\tartist\ttitle\talbum\ttrack\tyear\tgenre\ttime\tbitrate\tsampling\tmode"
       "\tchannels\tdefault\n"
       "a.mp3\t<P>\t<T>\t<A>\t<N>\t<Y>\t<G>\t<S>\t<B>\t<F>\t<V>\t<C>\t\xE3\x83\x86\n"},
      {"T", "path\tanswer\na.mp3\t<T>\n"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    Options options = tsv_options({"a.mp3"}, c.parameter);
    // The header names every item column for a full row, but only "answer" when a single parameter
    // is asked for.
    options.header = true;
    EXPECT_EQ(run(backend, system, options).out, c.out);
    // Once, even when no file could be read.
    options.files = {"missing.mp3", "missing2.mp3"};
    // The options are reused with the header still on. When both files are missing, the output is
    // just the text up to and including the first newline, so the header is written once and no
    // rows follow.
    EXPECT_EQ(run(backend, system, options).out, c.out.substr(0, c.out.find('\n') + 1));
  }
}

TEST(RunTunlex, JsonGivesAnErrorRecordForAFileThatCannotBeRead) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  options.format = Format::Json;
  options.parameter = "T";
  // The C++ literal gives the name missing, a backslash, a double quote, then x.mp3, so both of
  // JSON's escaped characters appear in one path.
  options.files = {"a.mp3", "missing\\\"x.mp3"};
  const RunResult result = run(backend, system, options);
  // Exit code 1 because one file could not be read. The readable file is still written first, as a
  // normal record.
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out,
            "{\"path\":\"a.mp3\",\"answer\":\"<T>\"}\n"
            "{\"path\":\"missing\\\\\\\"x.mp3\",\"error\":\"No such file or directory\"}\n");
  // Standard error quotes the path exactly as given, without JSON escapes.
  EXPECT_EQ(result.err, "tunlex: cannot read 'missing\\\"x.mp3': No such file or directory\n");
}

TEST(RunTunlex, WritesUtf8ToAPipeUnlessAskedForThePluginsBytes) {
  FakeBackend backend;
  FakeSystem system;
  // The second byte here is 0x5C, the ASCII backslash, so a converter that works byte by byte
  // would read a backslash that is not there.
  backend.answers["T"] = "\x95\x5C";  // 表
  Options options = tsv_options({"a.mp3"}, "T");
  // With the default options, the output is UTF-8 whether standard output is a terminal or a pipe.
  for (const bool terminal : {false, true}) {
    EXPECT_EQ(run(backend, system, options, false, terminal).out, "a.mp3\t\xE8\xA1\xA8\n")
        << terminal;
  }
  // Shift-JIS output passes the plug-in's bytes through unchanged.
  options.encoding = Encoding::ShiftJis;
  EXPECT_EQ(run(backend, system, options).out, "a.mp3\t\x95\x5C\n");
}

TEST(RunTunlex, TsvEscapesWhatWouldBreakTheLine) {
  struct Case {
    const char* what;
    std::string answer;
    Encoding encoding;
    std::string field;
  } const cases[] = {
      {"tab, CR, LF, backslash", "a\tb\rc\nd\\e", Encoding::ShiftJis, "a\\tb\\rc\\nd\\\\e"},
      {"0x5C as a second byte", "\x95\x5C", Encoding::ShiftJis, "\x95\x5C"},
      {"the same in UTF-8", "\x95\x5C", Encoding::Utf8, "\xE8\xA1\xA8"},  // 表
      {"a lead byte before a tab", "\x83\t", Encoding::ShiftJis, "\\x83\\t"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    backend.answers["T"] = c.answer;
    Options options = tsv_options({"a.mp3"}, "T");
    options.encoding = c.encoding;
    EXPECT_EQ(run(backend, system, options).out, "a.mp3\t" + c.field + "\n") << c.what;
  }
}

// A Windows path (Shift-JIS) holds no tab, CR or LF: its field is written as it is, so that a
// spreadsheet shows the path; a native name may hold any of them, and keeps its escapes.
TEST(RunTunlex, TsvWritesAWindowsPathAsItIs) {
  struct Case {
    const char* what;
    bool windows;
    std::string path;
    Encoding encoding;
    std::string field;
  } const cases[] = {
      {"Windows, Shift-JIS", true, "C:\\d\\\x95\x5C.mp3", Encoding::ShiftJis,
       "C:\\d\\\x95\x5C.mp3"},
      {"Windows, UTF-8", true, "C:\\temp\\\x95\x5C.mp3", Encoding::Utf8,
       "C:\\temp\\\xE8\xA1\xA8.mp3"},
      {"native", false, "d\\n\tx.mp3", Encoding::Utf8, "d\\\\n\\tx.mp3"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    // sjis_paths tells the run that paths are Shift-JIS. utf8_display makes
    // FakeSystem::display_path convert the path only when it is a Windows path and UTF-8 output
    // was asked for.
    system.sjis_paths = c.windows;
    system.utf8_display = c.windows && c.encoding == Encoding::Utf8;
    Options options = tsv_options({c.path}, "T");
    options.encoding = c.encoding;
    EXPECT_EQ(run(backend, system, options).out, c.field + "\t<T>\n") << c.what;
  }
}

TEST(RunTunlex, JsonGivesOneObjectPerFileInUtf8WhateverTheEncoding) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  options.format = Format::Json;
  // The Shift-JIS encoding option changes nothing in JSON: the default answer is still written as
  // UTF-8.
  options.encoding = Encoding::ShiftJis;
  options.files = {"d/a.mp3"};
  EXPECT_EQ(run(backend, system, options).out,
            "{\"path\":\"d/a.mp3\",\"artist\":\"<P>\",\"title\":\"<T>\",\"album\":\"<A>\","
            "\"track\":\"<N>\",\"year\":\"<Y>\",\"genre\":\"<G>\",\"time\":\"<S>\","
            "\"bitrate\":\"<B>\",\"sampling\":\"<F>\",\"mode\":\"<V>\",\"channels\":\"<C>\","
            "\"default\":\"\xE3\x83\x86\"}\n");
  // An empty parameter gives one "answer" key in place of the full set of named items.
  options.parameter = "";
  EXPECT_EQ(run(backend, system, options).out,
            "{\"path\":\"d/a.mp3\",\"answer\":\"\xE3\x83\x86\"}\n");
}

TEST(RunTunlex, JsonWritesEachByteThatIsNoShiftJisAsALoneSurrogate) {
  struct Case {
    const char* what;
    std::string answer;
    std::string json;
  } const cases[] = {
      {"Shift-JIS", "\x83\x65\x83\x58\x83\x67 \xB1",
       "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 \xEF\xBD\xB1"},
      {"bytes that are no character", "a\x80\xA0\xFDz", "a\\udc80\\udca0\\udcfdz"},
      {"a lead byte without its pair", "\x81 b", "\\udc81 b"},
      {"a lead byte at the end", "a\x83", "a\\udc83"},
      {"an unassigned pair", "\x85\x40", "\\udc85@"},
      {"the middle dot", "\x81\x45", "\xE3\x83\xBB"},
      {"JSON's own escapes", "\"\\\x01\t\n\r/", "\\\"\\\\\\u0001\\t\\n\\r/"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    backend.answers["T"] = c.answer;
    Options options;
    options.format = Format::Json;
    options.parameter = "T";
    options.files = {"a.mp3"};
    EXPECT_EQ(run(backend, system, options).out,
              "{\"path\":\"a.mp3\",\"answer\":\"" + c.json + "\"}\n")
        << c.what;
  }
}

TEST(RunTunlex, JsonPathsFollowTheBackendsEncoding) {
  struct Case {
    bool sjis;
    std::string path;
    std::string json;
  } const cases[] = {
      {false, "d/\xC3\xA9\xFF.mp3", "d/\xC3\xA9\\udcff.mp3"},  // UTF-8 é, then a stray byte
      {false, "\xED\xA0\x80", "\\udced\\udca0\\udc80"},        // an encoded surrogate
      {true, "d\\\x83\x65\x80.mp3", "d\\\\\xE3\x83\x86\\udc80.mp3"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    system.sjis_paths = c.sjis;
    Options options;
    options.format = Format::Json;
    options.parameter = "T";
    options.files = {c.path};
    EXPECT_EQ(run(backend, system, options).out,
              "{\"path\":\"" + c.json + "\",\"answer\":\"<T>\"}\n")
        << c.json;
  }
}

TEST(RunTunlex, ShowsControlCharactersEscapedOnlyOnATerminal) {
  struct Case {
    const char* what;
    Format format;
    Encoding encoding;
    std::string path;
    std::string answer;  // Shift-JIS, as the plug-in gives it
    bool terminal;
    std::string out;
  } const cases[] = {
      {"a title that retitles the window", Format::Text, Encoding::Utf8, "a.mp3", "a\x1b]0;x\x07z",
       true, "a\\x1b]0;x\\x07z\n"},
      {"redirected, the bytes as they are", Format::Text, Encoding::Utf8, "a.mp3", "a\x1b]0;x\x07z",
       false, "a\x1b]0;x\x07z\n"},
      {"a line feed and DEL in a title", Format::Text, Encoding::ShiftJis, "a.mp3", "1\n2\x7f",
       true, "1\\x0a2\\x7f\n"},
      {"Shift-JIS lead bytes 0x80-0x9F are no C1", Format::Text, Encoding::ShiftJis, "a.mp3",
       "\x9B\x40\x95\x5C\x83\x65", true, "\x9B\x40\x95\x5C\x83\x65\n"},
      {"a lead byte without its pair", Format::Text, Encoding::ShiftJis, "a.mp3", "\x9B\x1b[2J",
       true, "\\x9b\\x1b[2J\n"},
      {"TSV keeps its own escapes", Format::Tsv, Encoding::Utf8, "a.mp3", "\x1b[31m\t", true,
       "a.mp3\t\\x1b[31m\\t\n"},
      {"TSV redirected", Format::Tsv, Encoding::Utf8, "a.mp3", "\x1b[31m\t", false,
       "a.mp3\t\x1b[31m\\t\n"},
      {"C1 in a UTF-8 path", Format::Tsv, Encoding::Utf8,
       "\xC2\x9B"
       "2J.mp3",
       "t", true, "\\xc2\\x9b2J.mp3\tt\n"},
      {"a stray byte in a UTF-8 path", Format::Tsv, Encoding::Utf8,
       "\x9B"
       "2J.mp3",
       "t", true, "\\x9b2J.mp3\tt\n"},
      {"JSON writes DEL and C1 as its own escapes", Format::Json, Encoding::Utf8,
       "\xC2\x9B\x7F.mp3", "t", true, "{\"path\":\"\\u009b\\u007f.mp3\",\"answer\":\"t\"}\n"},
      {"JSON redirected", Format::Json, Encoding::Utf8, "\xC2\x9B\x7F.mp3", "t", false,
       "{\"path\":\"\xC2\x9B\x7F.mp3\",\"answer\":\"t\"}\n"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    backend.answers["T"] = c.answer;
    Options options;
    options.format = c.format;
    options.encoding = c.encoding;
    options.parameter = "T";
    options.files = {c.path};
    EXPECT_EQ(run(backend, system, options, false, c.terminal).out, c.out) << c.what;
  }
}

TEST(RunTunlex, ShowsTheListingsPathEscapedOnATerminal) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  options.encoding = Encoding::Utf8;
  options.files = {"\x1b[2J.mp3"};
  // In the listing the path has a line of its own before the item rows, and that line is escaped
  // on a terminal just as answers are.
  EXPECT_TRUE(
      run(backend, system, options, false, true).out.starts_with("\\x1b[2J.mp3\n  P  artist"));
  EXPECT_TRUE(
      run(backend, system, options, false, false).out.starts_with("\x1b[2J.mp3\n  P  artist"));
}

}  // namespace
}  // namespace host

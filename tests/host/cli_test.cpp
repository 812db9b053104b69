/*
 * Tests the tunlex command line: ParseOptions turns arguments into Options or an error, RunTunlex
 * drives a MacroBackend through init, per-item exec calls and term and writes text, TSV or JSON to
 * the given streams, and TunlexMain joins parsing, opening a backend and the process's standard
 * streams. FakeBackend records every call in a log, so tests compare both the output and the order
 * of calls. On POSIX the native backend also runs over temporary folders, FIFOs, symlinks and an
 * in-memory file system. Exit codes seen here: 0 done, 1 something unreadable or no text, 2 a
 * refused command line or dialog, 4 lost output.
 */
#include "host/cli.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "fileio/memory_file_system.h"
#include "host/native_backend_posix.h"
#include "support/mp3_builder.h"
#endif

// GCC 12 at -O3 takes the empty std::optional<std::string> of a fresh Options, assigned in the
// tests below, for a full one (a false -Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace host {
namespace {

// "-p" followed by an empty string still sets the parameter, making it present and empty, unlike
// the unset parameter of the defaults below; the words after the options are the files.
TEST(ParseOptions, ReadsEveryOption) {
  const auto parsed = ParseOptions(
      {"--ini", "a.ini", "--section", "S", "-p", "", "--encoding", "utf8", "x.mp3", "y.mp3"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->ini_path, "a.ini");
  EXPECT_EQ(parsed.options->section, "S");
  EXPECT_EQ(parsed.options->parameter, "");
  EXPECT_EQ(parsed.options->encoding, Encoding::Utf8);
  EXPECT_EQ(parsed.options->files, (std::vector<std::string>{"x.mp3", "y.mp3"}));
}

// With only a file named, the settings path stays unset, the section falls back to mac_Tunlex and
// the encoding is Auto.
TEST(ParseOptions, DefaultsToNoSettingsFileAndTheOwnSection) {
  const auto parsed = ParseOptions({"x.mp3"});
  ASSERT_TRUE(parsed.options);
  EXPECT_FALSE(parsed.options->ini_path);
  EXPECT_EQ(parsed.options->section, "mac_Tunlex");
  EXPECT_FALSE(parsed.options->parameter);
  EXPECT_EQ(parsed.options->encoding, Encoding::Auto);
}

TEST(ParseOptions, RefusesBadCommandLines) {
  // In order: no arguments at all, --ini without its value, -p as the last word, an unknown option
  // and an encoding name that is not accepted; each must give no Options and a nonempty error.
  const std::vector<std::vector<std::string>> bad = {
      {}, {"--ini"}, {"x.mp3", "-p"}, {"--bogus", "x.mp3"}, {"--encoding", "latin1", "x.mp3"},
  };
  for (const auto& args : bad) {
    const auto parsed = ParseOptions(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_FALSE(parsed.error.empty());
  }
}

// -r sets recursive and -j the job count; without these options the format is Text and the job
// count 1.
TEST(ParseOptions, ReadsTheBatchOptions) {
  const auto parsed = ParseOptions({"-r", "--format", "json", "-j", "12", "d"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->recursive);
  EXPECT_EQ(parsed.options->format, Format::Json);
  EXPECT_EQ(parsed.options->jobs, 12);
  EXPECT_EQ(parsed.options->files, std::vector<std::string>{"d"});
  EXPECT_EQ(ParseOptions({"--format", "tsv", "d"}).options->format, Format::Tsv);
  EXPECT_EQ(ParseOptions({"d"}).options->format, Format::Text);
  EXPECT_EQ(ParseOptions({"d"}).options->jobs, 1);
}

TEST(ParseOptions, RefusesBadJobCountsAndFormats) {
  // A job count must be a whole positive number that fits: zero, letters, trailing letters, a
  // minus sign and an overflowing value are all refused, as are a trailing -j and an unknown
  // format.
  const std::vector<std::vector<std::string>> bad = {
      {"-j", "0", "x.mp3"},         {"-j", "x", "x.mp3"},           {"-j", "4x", "x.mp3"},
      {"-j", "-2", "x.mp3"},        {"-j", "99999999999", "x.mp3"}, {"x.mp3", "-j"},
      {"--format", "xml", "x.mp3"},
  };
  for (const auto& args : bad) {
    // args[1] names the case in a failure: the refused word, or "-j" where it ends the line.
    EXPECT_FALSE(ParseOptions(args).options) << args[1];
    bool opened = false;
    // The opener records whether TunlexMain tried to get a backend; a refused command line must
    // stop before that.
    const auto open = [&](std::string&) -> std::unique_ptr<MacroBackend> {
      opened = true;
      return nullptr;
    };
    std::ostringstream err;
    // std::cerr is pointed at a string buffer to capture the message, and put back before the
    // checks so that their own failures print normally.
    std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
    const int code = TunlexMain(args, open, false, false);
    std::cerr.rdbuf(cerr);
    // A refused command line ends with code 2 and a message that starts with "tunlex: ".
    EXPECT_EQ(code, 2) << args[1];
    EXPECT_TRUE(err.str().starts_with("tunlex: ")) << err.str();
    EXPECT_FALSE(opened);
  }
}

TEST(ParseOptions, ReadsTheParamCommand) {
  // param takes --char (one character), --caption and --rect as four comma-separated numbers,
  // left, top, width and height, and a negative value is accepted.
  const auto parsed =
      ParseOptions({"param", "--char", "x", "--caption", "Pick", "--rect", "100,50,301,-3"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->param_dialog);
  EXPECT_EQ(parsed.options->macro_char, 'x');
  EXPECT_EQ(parsed.options->caption, "Pick");
  EXPECT_EQ(parsed.options->rect.left, 100);
  EXPECT_EQ(parsed.options->rect.height, -3);
  // Refused: a two-character --char, a --rect with three numbers, a file given to param, and
  // --char without param.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"param", "--char", "xy"},
                                                               {"param", "--rect", "1,2,3"},
                                                               {"param", "a.mp3"},
                                                               {"--char", "x", "a.mp3"}}) {
    EXPECT_FALSE(ParseOptions(bad).options) << bad.back();
  }
}

// The Windows-style path splits at its last backslash, and a file at the root keeps "/" as its
// folder.
TEST(SplitFilePath, SplitsAtTheLastSeparator) {
  EXPECT_EQ(SplitFilePath("/music/a.mp3").folder, "/music");
  EXPECT_EQ(SplitFilePath("/music/a.mp3").file_name, "a.mp3");
  EXPECT_EQ(SplitFilePath("C:\\m\\b.mp3").folder, "C:\\m");
  EXPECT_EQ(SplitFilePath("/a.mp3").folder, "/");
  EXPECT_EQ(SplitFilePath("a.mp3").folder, ".");
}

// Records the requests and answers with the letter asked for, or what `answers` holds.
class FakeBackend final : public ExecBackend {
 public:
  // Without --ini the path is empty, so the log reads "init  mac_Tunlex" with two spaces.
  void init(const std::string& ini, const std::string& section) override {
    log += "init " + ini + " " + section + "\n";
  }
  // The read flag is logged as a number, so a test sees which exec call reads the file (1) and
  // which answer without reading (0).
  std::string exec(const std::string& parameter, const std::string& folder,
                   const std::string& file_name, std::int32_t read_flag) override {
    log += "exec '" + parameter + "' " + folder + " " + file_name + " " +
           std::to_string(read_flag) + "\n";
    // An answer set in `answers` wins; otherwise the empty parameter gets a fixed two-byte answer
    // and any other comes back in angle brackets, so "T" answers "<T>".
    if (answers.contains(parameter)) return answers.at(parameter);
    return parameter.empty() ? "\x83\x65" : "<" + parameter + ">";  // テ
  }
  void term() override { log += "term\n"; }
  // TunlexMain destroys the backend it opened, so the log is copied out through log_after for the
  // test to read afterwards.
  ~FakeBackend() override {
    if (log_after) *log_after = log;
  }
  // Any path that begins with "missing" counts as unreadable; tests use this to get a file that
  // cannot be read.
  bool can_read(const std::string& path) override { return !path.starts_with("missing"); }
  std::string display_path(const std::string& path, bool) override { return path; }
  bool paths_are_sjis() const override { return sjis_paths; }
  bool is_folder(const std::string& path) override { return folders.contains(path); }
  // folders.at throws std::out_of_range for a path never put in folders, so a test must register
  // every folder it expects to be listed.
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& path) override {
    return folders.at(path);
  }
  // The rect is logged as left,top,width,height; `supported` tells the caller whether the dialog
  // can be shown at all, taken from dialogs_supported.
  std::optional<std::string> param(char macro_char, const std::string& caption,
                                   const DialogRect& rect, bool& supported) override {
    log += std::string("param ") + macro_char + " " + caption + " " + std::to_string(rect.left) +
           "," + std::to_string(rect.top) + "," + std::to_string(rect.width) + "," +
           std::to_string(rect.height) + "\n";
    supported = dialogs_supported;
    return param_answer;
  }
  // Only the width is logged, which is enough to see that --rect reached the setup dialog.
  bool setup(const DialogRect& rect) override {
    log += "setup " + std::to_string(rect.width) + "\n";
    return dialogs_supported;
  }
  std::string log;
  bool dialogs_supported = true;
  std::optional<std::string> param_answer;
  std::map<std::string, std::string> answers;
  bool sjis_paths = false;
  std::map<std::string, std::optional<std::vector<FolderEntry>>> folders;  // nullopt: unlistable
  std::string* log_after = nullptr;  // gets the log when the backend is gone
};

// With no parameter every item is asked for in turn: the first exec, for P, has read flag 1, and
// the ten other letters and the empty default use 0. The path "d/a.mp3" reaches exec as folder "d"
// and name "a.mp3".
TEST(RunTunlex, ReadsEachFileOnceThenAnswersFromTheRecord) {
  FakeBackend backend;
  Options options;
  options.files = {"d/a.mp3"};
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(options, backend, out, err, false), 0);
  EXPECT_EQ(backend.log,
            "init  mac_Tunlex\n"
            "exec 'P' d a.mp3 1\nexec 'T' d a.mp3 0\nexec 'A' d a.mp3 0\nexec 'N' d a.mp3 0\n"
            "exec 'Y' d a.mp3 0\nexec 'G' d a.mp3 0\nexec 'S' d a.mp3 0\nexec 'B' d a.mp3 0\n"
            "exec 'F' d a.mp3 0\nexec 'V' d a.mp3 0\nexec 'C' d a.mp3 0\nexec '' d a.mp3 0\n"
            "term\n");
  // Every listing line puts its answer after the same 15-character prefix; the default line has no
  // letter, so its name is padded further.
  EXPECT_NE(out.str().find("  P  artist    <P>\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  default      \x83\x65\n"), std::string::npos);  // raw when piped
}

TEST(RunTunlex, PrintsOneAnswerPerFileForAParameter) {
  FakeBackend backend;
  Options options;
  // An empty but present parameter asks only for the default answer.
  options.parameter = "";
  options.encoding = Encoding::Utf8;
  options.files = {"a.mp3", "b.mp3"};
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(options, backend, out, err, false), 0);
  // The Utf8 encoding converts the Shift-JIS answer before printing, one line per file.
  EXPECT_EQ(out.str(), "\xE3\x83\x86\n\xE3\x83\x86\n");  // テ in UTF-8
}

TEST(RunTunlex, ReportsAnUnreadableFileAndGoesOn) {
  FakeBackend backend;
  Options options;
  options.parameter = "T";
  options.files = {"missing.mp3", "b.mp3"};
  std::ostringstream out, err;
  // The fifth argument is out_is_terminal; the unreadable file gives exit code 1 and a message on
  // err, and the next file is still read.
  EXPECT_EQ(RunTunlex(options, backend, out, err, true), 1);
  EXPECT_EQ(err.str(), "tunlex: cannot read 'missing.mp3'\n");
  EXPECT_EQ(out.str(), "<T>\n");
}

TEST(RunTunlex, PrintsWhatTheParamDialogReturned) {
  FakeBackend backend;
  Options options;
  options.param_dialog = true;
  options.macro_char = 'q';
  std::ostringstream out, err;
  // param_answer is the text the dialog returns; the log shows the caption defaulting to "tunlex"
  // and the rect to 0,0,640,480, and no exec call.
  backend.param_answer = "/q<G>";
  EXPECT_EQ(RunTunlex(options, backend, out, err, false), 0);
  EXPECT_EQ(out.str(), "/q<G>\n");
  EXPECT_EQ(backend.log, "init  mac_Tunlex\nparam q tunlex 0,0,640,480\nterm\n");

  backend.param_answer = "/q\x1b[2J";  // on a terminal, shown escaped
  out.str("");
  // With out_is_terminal set, the ESC byte is printed as the four characters \x1b, so the byte
  // itself never reaches the terminal.
  EXPECT_EQ(RunTunlex(options, backend, out, err, true), 0);
  EXPECT_EQ(out.str(), "/q\\x1b[2J\n");

  backend.param_answer.reset();
  out.str("");
  // When the dialog returns nothing a placeholder line is printed and the code is 1.
  EXPECT_EQ(RunTunlex(options, backend, out, err, false), 1);
  EXPECT_EQ(out.str(), "(no text returned)\n");

  backend.dialogs_supported = false;
  // When the backend reports no dialog support the code is 2; out and err are not reset between
  // these runs, so the message is searched for instead of compared.
  EXPECT_EQ(RunTunlex(options, backend, out, err, false), 2);
  EXPECT_NE(err.str().find("needs the Windows build"), std::string::npos);
}

TEST(RunTunlex, ShowsTheSetupDialogBetweenInitAndTerm) {
  FakeBackend backend;
  // setup is parsed like param, taking --ini and --rect; between init and term only the setup call
  // appears.
  const auto parsed = ParseOptions({"setup", "--ini", "a.ini", "--rect", "0,0,800,600"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(*parsed.options, backend, out, err, false), 0);
  EXPECT_EQ(backend.log, "init a.ini mac_Tunlex\nsetup 800\nterm\n");
  // setup, like param, takes no files.
  EXPECT_FALSE(ParseOptions({"setup", "a.mp3"}).options);
}

struct RunResult {
  int code = 0;
  std::string out;
  std::string err;
};

// The order here is err first, then out, the reverse of RunTunlex's last two parameters; neither
// is a terminal by default.
RunResult run(MacroBackend& backend, const Options& options, bool err_is_terminal = false,
              bool out_is_terminal = false) {
  std::ostringstream out, err;
  RunResult result;
  result.code = RunTunlex(options, backend, out, err, out_is_terminal, err_is_terminal);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// A null parameter leaves options.parameter unset, so every item is asked for; pass "" for the
// default answer alone.
Options tsv_options(std::vector<std::string> files, const char* parameter = nullptr) {
  Options options;
  options.format = Format::Tsv;
  if (parameter) options.parameter = parameter;
  options.files = std::move(files);
  return options;
}

// One TSV line per file: the path, then the answers tab-separated in the order P T A N Y G S B F V
// C and the default; under Auto with out not a terminal, the default's Shift-JIS bytes are written
// unconverted.
TEST(RunTunlex, TsvGivesOneLineOfAllItemsPerFile) {
  FakeBackend backend;
  const RunResult result = run(backend, tsv_options({"d/a.mp3"}));
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out,
            "d/a.mp3\t<P>\t<T>\t<A>\t<N>\t<Y>\t<G>\t<S>\t<B>\t<F>\t<V>\t<C>\t\x83\x65\n");
  // The first exec still carries read flag 1 in TSV mode.
  EXPECT_NE(backend.log.find("exec 'P' d a.mp3 1\nexec 'T' d a.mp3 0\n"), std::string::npos);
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
  // Each case gets its own backend; tab, CR, LF and backslash become \t, \r, \n and \\, except a
  // 0x5C that is the second byte of a Shift-JIS pair, and a lead byte followed by a tab forms no
  // pair, so it is written as \x83.
  for (const Case& c : cases) {
    FakeBackend backend;
    backend.answers["T"] = c.answer;
    Options options = tsv_options({"a.mp3"}, "T");
    options.encoding = c.encoding;
    EXPECT_EQ(run(backend, options).out, "a.mp3\t" + c.field + "\n") << c.what;
  }
}

// With sjis_paths the path is read by Shift-JIS characters: the separator backslash is doubled,
// while the 0x5C inside the two-byte pair is left alone.
TEST(RunTunlex, TsvEscapesAShiftJisPathByCharacters) {
  FakeBackend backend;
  backend.sjis_paths = true;
  Options options = tsv_options({"d\\\x95\x5C.mp3"}, "T");
  options.encoding = Encoding::ShiftJis;
  EXPECT_EQ(run(backend, options).out, "d\\\\\x95\x5C.mp3\t<T>\n");
}

// JSON names each item in the TSV order and its values are UTF-8 even with the ShiftJis encoding.
TEST(RunTunlex, JsonGivesOneObjectPerFileInUtf8WhateverTheEncoding) {
  FakeBackend backend;
  Options options;
  options.format = Format::Json;
  options.encoding = Encoding::ShiftJis;
  options.files = {"d/a.mp3"};
  EXPECT_EQ(run(backend, options).out,
            "{\"path\":\"d/a.mp3\",\"artist\":\"<P>\",\"title\":\"<T>\",\"album\":\"<A>\","
            "\"track\":\"<N>\",\"year\":\"<Y>\",\"genre\":\"<G>\",\"time\":\"<S>\","
            "\"bitrate\":\"<B>\",\"sampling\":\"<F>\",\"mode\":\"<V>\",\"channels\":\"<C>\","
            "\"default\":\"\xE3\x83\x86\"}\n");
  // With a parameter the object holds only the path and one "answer".
  options.parameter = "";
  EXPECT_EQ(run(backend, options).out, "{\"path\":\"d/a.mp3\",\"answer\":\"\xE3\x83\x86\"}\n");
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
    backend.answers["T"] = c.answer;
    Options options;
    options.format = Format::Json;
    options.parameter = "T";
    options.files = {"a.mp3"};
    EXPECT_EQ(run(backend, options).out, "{\"path\":\"a.mp3\",\"answer\":\"" + c.json + "\"}\n")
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
  // Paths are decoded as UTF-8 or as Shift-JIS according to paths_are_sjis; in UTF-8 each byte of
  // an invalid sequence, an encoded surrogate included, is escaped on its own.
  for (const Case& c : cases) {
    FakeBackend backend;
    backend.sjis_paths = c.sjis;
    Options options;
    options.format = Format::Json;
    options.parameter = "T";
    options.files = {c.path};
    EXPECT_EQ(run(backend, options).out, "{\"path\":\"" + c.json + "\",\"answer\":\"<T>\"}\n")
        << c.json;
  }
}

// The folder lists its entries out of order and mixed: a non-MP3 name, unusable entries,
// subfolders and a Skipped entry. Without -r only the two usable .mp3 files are read, in name
// order, and Skipped entries produce nothing; what the folders yield, g's error included, comes
// before missing.mp3 although missing.mp3 is named earlier.
TEST(RunTunlex, ReportsWhatCannotBeListedOrReadAndGoesOn) {
  using Kind = FolderEntry::Kind;
  FakeBackend backend;
  backend.folders["f"] = std::vector<FolderEntry>{
      {"f/b.mp3", Kind::File},   {"f/a.mp3", Kind::File}, {"f/?.mp3", Kind::File, false},
      {"f/x.txt", Kind::File},   {"f/sub", Kind::Folder}, {"f/?", Kind::Folder, false},
      {"f/link", Kind::Skipped},
  };
  backend.folders["f/sub"] = std::nullopt;
  backend.folders["g"] = std::nullopt;
  Options options = tsv_options({"f", "missing.mp3", "g"}, "T");
  RunResult result = run(backend, options);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "f/a.mp3\t<T>\nf/b.mp3\t<T>\n");
  EXPECT_EQ(result.err,
            "tunlex: cannot read 'f/?.mp3'\ntunlex: cannot read 'g'\n"
            "tunlex: cannot read 'missing.mp3'\n");

  // With -r the subfolders are entered too: the unusable folder f/? and the unlistable f/sub are
  // reported, and the messages stay in path order.
  options.recursive = true;
  result = run(backend, options);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "f/a.mp3\t<T>\nf/b.mp3\t<T>\n");
  EXPECT_EQ(result.err,
            "tunlex: cannot read 'f/?'\ntunlex: cannot read 'f/?.mp3'\n"
            "tunlex: cannot read 'f/sub'\ntunlex: cannot read 'g'\n"
            "tunlex: cannot read 'missing.mp3'\n");
}

TEST(RunTunlex, ShowsProgressOnlyOnATerminalAndForMoreThanOneFile) {
  // The clearing sequence is a carriage return, as many spaces as "tunlex: 1/3 files" has
  // characters (17), and another carriage return.
  const std::string clear =
      "\r" + std::string(std::string_view("tunlex: 1/3 files").size(), ' ') + "\r";
  struct Case {
    bool terminal;
    std::vector<std::string> files;
    std::string err;
  } const cases[] = {
      {false, {"a.mp3", "b.mp3", "c.mp3"}, ""},
      {true, {"a.mp3"}, ""},
      {true, {"a.mp3", "b.mp3", "c.mp3"}, "\rtunlex: 1/3 files"},
      // The line goes before a message and the message stays whole.
      {true,
       {"a.mp3", "missing.mp3", "c.mp3"},
       "\rtunlex: 1/3 files" + clear + "tunlex: cannot read 'missing.mp3'\n"},
  };
  // The third argument of run is err_is_terminal, which decides on progress; only the start of err
  // is compared because later progress lines follow it.
  for (const Case& c : cases) {
    FakeBackend backend;
    Options options = tsv_options(c.files, "T");
    const RunResult result = run(backend, options, c.terminal);
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      // Nothing is left on the line: the last one drawn is cleared.
      const auto last = result.err.rfind(" files");
      // last + 6 is just past " files", so right after the last progress line drawn must come the
      // clearing sequence.
      EXPECT_EQ(result.err.substr(last + 6, clear.size()), clear) << result.err;
    }
    // Progress goes only to err; out never gets a carriage return.
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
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
    backend.answers["T"] = c.answer;
    Options options;
    options.format = c.format;
    options.encoding = c.encoding;
    options.parameter = "T";
    options.files = {c.path};
    EXPECT_EQ(run(backend, options, false, c.terminal).out, c.out) << c.what;
  }
}

TEST(RunTunlex, ShowsTheListingsPathEscapedOnATerminal) {
  FakeBackend backend;
  Options options;
  options.encoding = Encoding::Utf8;
  options.files = {"\x1b[2J.mp3"};
  // The path line that heads a listing is escaped on a terminal just like the answers.
  EXPECT_TRUE(run(backend, options, false, true).out.starts_with("\\x1b[2J.mp3\n  P  artist"));
  EXPECT_TRUE(run(backend, options, false, false).out.starts_with("\x1b[2J.mp3\n  P  artist"));
}

TEST(RunTunlex, ShowsNamesInMessagesEscapedOnlyOnATerminal) {
  FakeBackend backend;
  backend.folders["f\x1b[2J"] = std::nullopt;
  backend.folders["g"] =
      std::vector<FolderEntry>{{"g/\x07.mp3", FolderEntry::Kind::File, /*usable=*/false}};
  Options options = tsv_options({"f\x1b[2J", "g", "missing\xC2\x9B.mp3"}, "T");
  options.encoding = Encoding::Utf8;
  // Here err_is_terminal decides: names quoted in messages, from the command line or from a
  // listing, are escaped only when err is a terminal.
  EXPECT_EQ(run(backend, options, true).err,
            "tunlex: cannot read 'f\\x1b[2J'\ntunlex: cannot read 'g/\\x07.mp3'\n"
            "tunlex: cannot read 'missing\\xc2\\x9b.mp3'\n");
  EXPECT_EQ(run(backend, options, false).err,
            "tunlex: cannot read 'f\x1b[2J'\ntunlex: cannot read 'g/\x07.mp3'\n"
            "tunlex: cannot read 'missing\xC2\x9B.mp3'\n");
}

// Standard output as a full disk is: it takes `room` bytes, then every write fails with
// ENOSPC; with `fail_flush`, it takes everything and fails when flushed.
class FullDevice final : public std::streambuf {
 public:
  // No put area is ever set, so each character goes through overflow on its own and taken_ counts
  // exactly the bytes accepted.
  FullDevice(std::size_t room, bool fail_flush) : room_(room), fail_flush_(fail_flush) {}

 protected:
  int_type overflow(int_type c) override {
    // An eof argument is a flush request carrying no character; it succeeds without using room.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // Once room_ bytes are taken each further byte fails with errno set, whose text the tests
    // expect in the tool's message.
    if (taken_ >= room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    ++taken_;
    return c;
  }
  // sync is what a flush calls; with fail_flush_ every byte is accepted and only the flush fails.
  int sync() override {
    if (!fail_flush_) return 0;
    errno = ENOSPC;
    return -1;
  }

 private:
  std::size_t room_;
  bool fail_flush_;
  std::size_t taken_ = 0;
};

struct MainResult {
  int code = 0;
  std::string err;
  std::string log;  // the backend's
};

// For the run std::cout writes into `out` and std::cerr into a string, and both are put back
// afterwards.
MainResult run_main_into(std::streambuf& out, const std::vector<std::string>& args,
                         const BackendOpener& open) {
  std::ostringstream err;
  std::streambuf* const cout = std::cout.rdbuf(&out);
  std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
  MainResult result;
  result.code = TunlexMain(args, open, false, false);
  std::cout.rdbuf(cout);  // also clears the stream's failure
  std::cerr.rdbuf(cerr);
  result.err = err.str();
  return result;
}

TEST(TunlexMain, SaysOnceThatOutputIsLostAndStops) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::size_t room;
    bool fail_flush;
  } const cases[] = {
      {"the listing", {"a.mp3"}, 0, false},
      {"the second of three answers", {"-p", "T", "a.mp3", "b.mp3", "c.mp3"}, 5, false},
      {"TSV", {"--format", "tsv", "a.mp3"}, 3, false},
      {"only the last flush", {"--format", "json", "a.mp3"}, 100000, true},
      {"the usage", {"--help"}, 10, false},
      {"the parameter dialog's text", {"param"}, 0, false},
  };
  // Room 0 fails the first byte; each answer line "<T>\n" is 4 bytes, so room 5 takes the first
  // answer and fails one byte into the second; the JSON case has room for everything and fails
  // only at the final flush.
  for (const Case& c : cases) {
    FullDevice device(c.room, c.fail_flush);
    std::string log;
    // Each run builds a fresh backend that answers the param dialog and copies its log out when
    // TunlexMain destroys it.
    const auto open = [&](std::string&) -> std::unique_ptr<MacroBackend> {
      auto backend = std::make_unique<FakeBackend>();
      backend->param_answer = "/m<T>";
      backend->log_after = &log;
      return backend;
    };
    const MainResult result = run_main_into(device, c.args, open);
    // Lost output ends the run with code 4 and exactly one message, wherever the write failed.
    EXPECT_EQ(result.code, 4) << c.what;
    EXPECT_EQ(result.err, "tunlex: cannot write output: No space left on device\n") << c.what;
    // The run ends as it would have: nothing more is read, the plug-in is told.
    EXPECT_EQ(log.find("c.mp3"), std::string::npos) << c.what;
    if (c.args[0] != "--help") {
      EXPECT_TRUE(log.ends_with("term\n")) << c.what << log;
    }
  }
}

#ifndef _WIN32

using fixtures::id3v1_tag;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
namespace fs = std::filesystem;

class TempFolder {
 public:
  // mkdtemp replaces the XXXXXX in the string in place and creates the folder, so pattern then
  // holds its real name.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tunlex-cli-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    // Errors are ignored through error_code so the destructor never throws; the folder goes with
    // everything in it.
    fs::remove_all(path_, error);
  }
  // Copying is deleted so two objects never remove the same folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  // root / "name" gives a string, the form the command-line arguments need.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string mp3_titled(const std::string& title, std::uint8_t track = 1,
                       std::uint8_t bitrate_index = 9) {
  // Three MPEG frames with the given bitrate index, then an ID3v1 tag with `title`, artist
  // "Artist", year 1999 and `track`.
  return Mp3FileBuilder()
      .frame(MpegFrameBuilder().bitrate_index(bitrate_index), 3)
      .id3v1(id3v1_tag({.title = title, .artist = "Artist", .year = "1999", .track = track}))
      .build();
}

RunResult run_native(const std::vector<std::string>& args) {
  // Parses args as the command line would, then runs them with the native backend, neither stream
  // a terminal.
  const auto parsed = ParseOptions(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  const auto backend = MakeNativeBackend();
  return run(*backend, *parsed.options);
}

// The paths of a TSV listing.
std::vector<std::string> first_fields(const std::string& tsv) {
  std::vector<std::string> paths;
  std::istringstream lines(tsv);
  for (std::string line; std::getline(lines, line);)
    paths.push_back(line.substr(0, line.find('\t')));
  return paths;
}

TEST(NativeTunlex, ListsAFoldersMp3FilesByNameAndItsSubfoldersWithR) {
  TempFolder root;
  // a.MP3 counts as an MP3 name, c.txt does not, and the folder m.mp3 is no file; each title is
  // the file's own relative name.
  for (const char* name :
       {"b.mp3", "a.MP3", "Z.mp3", "c.txt", "sub/x.mp3", "sub/deeper/y.mp3", "m.mp3/inner.mp3"}) {
    fs::create_directories(fs::path(root / name).parent_path());
    fixtures::write_file(root / name, mp3_titled(name));
  }
  // The expected lists hold nothing under sub/loop, so this link back to the parent is never
  // followed.
  fs::create_directory_symlink("..", root / "sub/loop");
  fs::create_symlink("b.mp3", root / "link.mp3");
  // r ends in "/"; the second run passes it that way, yet the listed paths hold one separator
  // there.
  const std::string r = root.path().string() + "/";

  // Names are in byte order, so "Z.mp3" comes before "a.MP3", and the link to b.mp3 is listed as a
  // file.
  EXPECT_EQ(first_fields(run_native({"--format", "tsv", "-p", "T", root.path().string()}).out),
            (std::vector<std::string>{r + "Z.mp3", r + "a.MP3", r + "b.mp3", r + "link.mp3"}));
  // A file named on the command line is read whatever its name.
  const RunResult result = run_native({"--format", "tsv", "-p", "T", "-r", r, root / "c.txt"});
  EXPECT_EQ(result.code, 0) << result.err;
  // With -r, m.mp3/inner.mp3 and the sub tree are added, and the directly named c.txt, read
  // despite its name, comes last.
  EXPECT_EQ(first_fields(result.out),
            (std::vector<std::string>{r + "Z.mp3", r + "a.MP3", r + "b.mp3", r + "link.mp3",
                                      r + "m.mp3/inner.mp3", r + "sub/deeper/y.mp3",
                                      r + "sub/x.mp3", r + "c.txt"}));
  // The title equals the relative name, so this line shows sub/x.mp3 was read from its own file.
  EXPECT_NE(result.out.find(r + "sub/x.mp3\tsub/x.mp3\n"), std::string::npos) << result.out;
}

TEST(NativeTunlex, TsvHoldsWhatTheListingShows) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("Title", 7, 5));
  const RunResult text = run_native({root / "a.mp3"});
  const RunResult tsv = run_native({"--format", "tsv", root / "a.mp3"});
  ASSERT_EQ(text.code, 0);
  ASSERT_EQ(tsv.code, 0);
  // "  P  artist    Artist" -> "Artist"; the path line stays whole.
  std::string expected;
  // The listing's first line is the path and every other line has its answer after the
  // 15-character prefix; joined with tabs they must give the TSV line exactly.
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);) {
    expected +=
        expected.empty() ? line : "\t" + line.substr(std::string_view("  P  artist    ").size());
  }
  EXPECT_EQ(tsv.out, expected + "\n");
  EXPECT_NE(tsv.out.find("\tTitle\t"), std::string::npos);
}

TEST(NativeTunlex, JsonConvertsShiftJisTitlesAndKeepsStrayBytes) {
  TempFolder root;
  // テスト and a byte that is no Shift-JIS.
  fixtures::write_file(root / "a.mp3", mp3_titled("\x83\x65\x83\x58\x83\x67\x80"));
  const RunResult result = run_native({"--format", "json", "-p", "T", root / "a.mp3"});
  EXPECT_EQ(result.out, "{\"path\":\"" + (root / "a.mp3") +
                            "\",\"answer\":\"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\\udc80\"}\n");
}

TEST(NativeTunlex, ReportsAFileThatCannotBeReadAndGoesOn) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  fixtures::write_file(root / "b.mp3", mp3_titled("B"));
  const RunResult result =
      run_native({"-p", "T", root / "a.mp3", root / "none.mp3", root / "b.mp3"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "A\nB\n");
  EXPECT_EQ(result.err, "tunlex: cannot read '" + (root / "none.mp3") + "'\n");
}

TEST(NativeTunlex, ReadsOnFourThreadsWhatOneThreadReadsInTheSameOrder) {
  TempFolder root;
  // Names are zero-padded below 10 so name order matches number order; the bitrate index cycles
  // from 1 to 14 to vary the files.
  for (int i = 0; i < 50; ++i) {
    const std::string name = (i < 10 ? "song0" : "song") + std::to_string(i) + ".mp3";
    fixtures::write_file(root / name,
                         mp3_titled("Song " + std::to_string(i), static_cast<std::uint8_t>(i + 1),
                                    static_cast<std::uint8_t>(1 + i % 14)));
  }
  for (const char* format : {"text", "json"}) {
    // The folder, a missing file and a file also found in the folder: with four jobs the output,
    // messages and code must equal one job's.
    const std::vector<std::string> args = {"--format", format, root.path().string(),
                                           root / "none.mp3", root / "song07.mp3"};
    auto parallel_args = args;
    parallel_args.insert(parallel_args.begin(), {"-j", "4"});
    const RunResult one = run_native(args);
    const RunResult four = run_native(parallel_args);
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(four.code, 1);
    EXPECT_EQ(four.out, one.out) << format;
    EXPECT_EQ(four.err, one.err) << format;
    EXPECT_NE(one.out.find("Song 49"), std::string::npos);
    EXPECT_LT(one.out.find("Song 48"), one.out.find("Song 49"));
  }
  const RunResult json = run_native({"--format", "json", "-j", "4", root.path().string()});
  // Fifty lines: one JSON object for each file in the folder.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 50);
}

// Settings whose composition is the one literal `text`.
std::string settings_with_literal(const std::string& text) {
  return "[mac_Tunlex]\nDefault=1\nDefault0=0" + text + "/\n";
}

TEST(NativeTunlex, ReadsASettingsFileWhoseNameHoldsByte5C) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  // 表 (0x95 0x5C): with "\" as a separator the name would be ".ini" in the folder "\x95".
  fixtures::write_file(root / "\x95\x5C.ini", settings_with_literal("own"));
  fs::create_directory(root / "\x95");
  fixtures::write_file(root / "\x95/.ini", settings_with_literal("other"));
  // -p "" asks for the default answer, the literal from the settings read, so "own" shows the
  // whole name was opened and not the decoy under "\x95".
  const RunResult result = run_native({"--ini", root / "\x95\x5C.ini", "-p", "", root / "a.mp3"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "own\n");
}

// Runs the tool and fails when it has not finished in time; the open that blocks is then let go
// by opening the FIFO's other end, so the test ends either way.
RunResult run_native_unblocked(const std::vector<std::string>& args, const std::string& fifo) {
  // The run goes on its own thread so a blocking open cannot hang the test; it gets ten seconds.
  auto running = std::async(std::launch::async, [&] { return run_native(args); });
  if (running.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on the FIFO";
    // Opening the FIFO for writing without blocking gives a blocked reader its writer, so its open
    // returns; with no reader this open fails and is skipped.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  // get waits for the run in either case.
  return running.get();
}

TEST(NativeTunlex, AFifoIsNeverWaitedFor) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  const std::string fifo = root / "fifo.mp3";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {"named on the command line",
       {"-p", "T", fifo, root / "a.mp3"},
       1,
       "tunlex: cannot read '" + fifo + "'\n"},
      // Unreadable settings are no settings: the stored defaults apply.
      {"as the settings file", {"--ini", fifo, "-p", "T", root / "a.mp3"}, 0, ""},
  };
  // Both cases still answer "A" for the MP3; a FIFO named as a file is reported like any
  // unreadable file.
  for (const auto& c : cases) {
    const RunResult result = run_native_unblocked(c.args, fifo);
    EXPECT_EQ(result.code, c.code) << c.what;
    EXPECT_EQ(result.out, "A\n") << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
  }
}

TEST(NativeTunlex, ReportsALinkThatLeadsNowhereAndSkipsLinksToFolders) {
  TempFolder root;
  fs::create_directory(root / "sub");
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  // A dangling link with an .mp3 name is reported, here and one level down under -r, while one
  // with another name is passed over.
  fs::create_symlink("missing.mp3", root / "gone.mp3");
  fs::create_symlink("missing.mp3", root / "gone.txt");  // not an MP3 name: passed over
  fs::create_symlink("missing.mp3", root / "sub/gone-too.mp3");
  // The link to a folder is neither read as a file nor entered, though its name ends in .mp3.
  fs::create_directory_symlink("sub", root / "folder.mp3");
  const RunResult result = run_native({"-r", "-p", "T", root.path().string()});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "A\n");
  EXPECT_EQ(result.err, "tunlex: cannot read '" + (root / "gone.mp3") + "'\ntunlex: cannot read '" +
                            (root / "sub/gone-too.mp3") + "'\n");
}

TEST(NativeTunlex, OpensEachFileOnce) {
  // MemoryFileSystem counts opens, so the test can see how many times each path is opened.
  fileio::MemoryFileSystem files;
  files.add("m/a.mp3", mp3_titled("A"));
  files.add("m/b.mp3", mp3_titled("B"));
  const auto backend = MakeNativeBackend(files);
  Options options;
  options.files = {"m/a.mp3", "m/none.mp3", "m/b.mp3"};
  const RunResult result = run(*backend, options);
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.out.find("  T  title     B\n"), std::string::npos) << result.out;
  // Three paths, the missing one included, give three opens, so asking for every item of a file
  // opens it only once.
  EXPECT_EQ(files.opens(), 3);
}

TEST(NativeTunlex, StopsOnLostOutputWhileReadingOnThreads) {
  fileio::MemoryFileSystem files;
  std::vector<std::string> args = {"-j", "4", "--format", "tsv"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "m/" + std::to_string(i) + ".mp3";
    files.add(name, mp3_titled("T" + std::to_string(i)));
    args.push_back(name);
  }
  // Forty in-memory files are read on four jobs into a device that takes 200 bytes; lost output
  // must still end with code 4 and one message.
  FullDevice device(200, false);
  const MainResult result =
      run_main_into(device, args, [&](std::string&) { return MakeNativeBackend(files); });
  EXPECT_EQ(result.code, 4);
  EXPECT_EQ(result.err, "tunlex: cannot write output: No space left on device\n");
}

#endif  // _WIN32

}  // namespace
}  // namespace host

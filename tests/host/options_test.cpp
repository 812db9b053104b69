/*
 * Tests for command-line parsing in the tunlex host. ParseOptions is checked directly for the
 * values it fills into Options, and for the input it refuses. The option table from
 * CommandLineWords is cross-checked against UsageText and against ParseOptions on every synopsis
 * line an option belongs to. TunlexMain is run through run_main_into or with std::cerr redirected,
 * to check exit codes, the one-line error format, terminal escaping, help and version output, and
 * that a bad command line never calls the plug-in opener.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/cli.h"
#include "host/option_table.h"
#include "run_harness.h"

namespace host {
namespace {

// An empty value after -p is accepted and stored as an empty string, which differs from leaving -p
// out (parameter is then unset).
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

TEST(ParseOptions, DefaultsToNoSettingsFileAndTheOwnSection) {
  const auto parsed = ParseOptions({"x.mp3"});
  ASSERT_TRUE(parsed.options);
  EXPECT_FALSE(parsed.options->ini_path);
  EXPECT_EQ(parsed.options->section, "mac_Tunlex");
  EXPECT_FALSE(parsed.options->parameter);
  EXPECT_EQ(parsed.options->encoding, Encoding::Utf8);
  EXPECT_FALSE(parsed.options->quiet);
  EXPECT_FALSE(parsed.options->header);
}

// Each case builds its expected Options from the defaults plus files {"x.mp3"}, so a case only
// spells out the fields its arguments change.
TEST(ParseOptions, TakesValuesJoinedToTheirOptions) {
  struct Case {
    std::vector<std::string> args;
    Options expected;
  };
  const auto with = [](auto change) {
    Options options;
    options.files = {"x.mp3"};
    change(options);
    return options;
  };
  // "--ini=a=b.ini" shows the value starts after the first '=' only. "-p -q" shows a value is
  // taken even when it looks like an option.
  const Case cases[] = {
      {{"--ini=a=b.ini", "x.mp3"}, with([](Options& o) { o.ini_path = "a=b.ini"; })},
      {{"--ini=", "x.mp3"}, with([](Options& o) { o.ini_path = ""; })},
      {{"--section=S", "x.mp3"}, with([](Options& o) { o.section = "S"; })},
      {{"--format=json", "x.mp3"}, with([](Options& o) { o.format = Format::Json; })},
      {{"--encoding=sjis", "x.mp3"}, with([](Options& o) { o.encoding = Encoding::ShiftJis; })},
      {{"-j4", "x.mp3"}, with([](Options& o) { o.jobs = 4; })},
      {{"-pT", "x.mp3"}, with([](Options& o) { o.parameter = "T"; })},
      {{"-p", "", "x.mp3"}, with([](Options& o) { o.parameter = ""; })},
      {{"-p", "-q", "x.mp3"}, with([](Options& o) { o.parameter = "-q"; })},
      {{"-q", "--format", "tsv", "--header", "x.mp3"}, with([](Options& o) {
         o.quiet = true;
         o.format = Format::Tsv;
         o.header = true;
       })},
      {{"--quiet", "x.mp3"}, with([](Options& o) { o.quiet = true; })},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseOptions(c.args);
    // ASSERT stops the whole test at the first case that fails to parse, and reports that case's
    // first argument.
    ASSERT_TRUE(parsed.options) << c.args[0] << ": " << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_EQ(o.ini_path, c.expected.ini_path) << c.args[0];
    EXPECT_EQ(o.section, c.expected.section) << c.args[0];
    EXPECT_EQ(o.format, c.expected.format) << c.args[0];
    EXPECT_EQ(o.encoding, c.expected.encoding) << c.args[0];
    EXPECT_EQ(o.jobs, c.expected.jobs) << c.args[0];
    EXPECT_EQ(o.parameter, c.expected.parameter) << c.args[0];
    EXPECT_EQ(o.quiet, c.expected.quiet) << c.args[0];
    EXPECT_EQ(o.header, c.expected.header) << c.args[0];
    EXPECT_EQ(o.files, c.expected.files) << c.args[0];
  }
  // The rect, char and caption options are checked apart from the table because the param command
  // takes no file names, while every table case adds x.mp3.
  const auto rect = ParseOptions({"param", "--rect=1,2,3,4", "--char=x", "--caption=C"});
  ASSERT_TRUE(rect.options) << rect.error;
  EXPECT_EQ(rect.options->rect.height, 4);
  EXPECT_EQ(rect.options->macro_char, 'x');
  EXPECT_EQ(rect.options->caption, "C");
}

// The names of a word: "-q, --quiet" is -q and --quiet.
std::vector<std::string> names_of(const CommandLineWord& word) {
  std::vector<std::string> names;
  std::string_view rest = word.names;
  for (auto comma = rest.find(", "); comma != std::string_view::npos; comma = rest.find(", ")) {
    names.emplace_back(rest.substr(0, comma));
    rest.remove_prefix(comma + 2);
  }
  names.emplace_back(rest);
  return names;
}

// Whether `name` stands in `text` as a word of its own ("-r" in "[-r]", not in "--reads").
bool shows(const std::string& text, const std::string& name) {
  // Letters, digits and '-' count as part of a name, so a match is rejected when it touches one of
  // them on either side.
  const auto part_of_name = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  };
  // Worked example: searching "-r" in "--reads" finds it at 1, but text[0] is '-', so the match is
  // skipped. Searching again from 2 finds nothing, so the result is false. In "[-r]" the
  // neighbours are '[' and ']', so it is true.
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const auto end = at + name.size();
    if ((at == 0 || !part_of_name(text[at - 1])) &&
        (end == text.size() || !part_of_name(text[end]))) {
      return true;
    }
  }
  return false;
}

// Each option with a value needs an entry in the values map. Otherwise the ASSERT below fails and
// names the option.
TEST(OptionTable, EveryOptionParsesOnEachOfItsLinesAndAppearsInTheHelp) {
  // A value each option with a value takes; a new option needs one here.
  const std::map<std::string, std::string> values = {
      {"--ini", "a.ini"},     {"--section", "S"},        {"-p", "T"},
      {"--encoding", "sjis"}, {"--format", "tsv"},       {"-j", "4"},
      {"--reads", "ring"},    {"--char", "x"},           {"--caption", "C"},
      {"--rect", "1,2,3,4"},  {"--template", "{title}"}, {"--files-from", "-"},
  };
  // Each line supplies the arguments needed before and after the option, so that the command line
  // is complete for that synopsis form.
  const struct {
    SynopsisLine line;
    std::vector<std::string> before;
    std::vector<std::string> after;
  } lines[] = {
      // --format tsv lets --header through.
      {FilesLine, {}, {"--format=tsv", "x.mp3"}},
      {ParamLine, {"param"}, {}},
      {SetupLine, {"setup"}, {}},
      {AloneLine, {}, {}},
  };
  // Counting the options makes the test fail if the table yields no option words at all, instead
  // of passing on an empty loop.
  int options = 0;
  for (const CommandLineWord& word : CommandLineWords()) {
    if (word.kind != WordKind::Option) continue;
    ++options;
    for (const std::string& name : names_of(word)) {
      EXPECT_TRUE(shows(UsageText(), name)) << name;
      for (const auto& line : lines) {
        // word.lines is a bit set of synopsis lines. An option is tried only on the lines whose
        // bit it carries.
        if ((word.lines & line.line) == 0) continue;
        std::vector<std::string> args = line.before;
        args.push_back(name);
        // An option with a value gets the value as a separate argument right after its name.
        if (!word.value.empty()) {
          ASSERT_TRUE(values.contains(name)) << name << " has no value in this test";
          args.push_back(values.at(name));
        }
        args.insert(args.end(), line.after.begin(), line.after.end());
        const auto parsed = ParseOptions(args);
        EXPECT_TRUE(parsed.options) << name << " on line " << line.line << ": " << parsed.error;
      }
    }
  }
  EXPECT_GT(options, 0);
}

// A bad command line is one line and a pointer to the help, exit 2; the plug-in is not loaded.
TEST(TunlexMain, SaysWhatIsWrongWithACommandLineInOneLine) {
  // Each case must give exit code 2, nothing on standard output, and exactly the one error line
  // followed by the help pointer.
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } const cases[] = {
      {{"--foo", "x.mp3"}, "unknown option '--foo'"},
      {{"--foo=1", "x.mp3"}, "unknown option '--foo'"},
      {{"-x", "x.mp3"}, "unknown option '-x'"},
      {{"--full-read=yes", "x.mp3"}, "option '--full-read' takes no value"},
      {{"--header", "x.mp3"}, "--header needs --format tsv"},
      {{"-j=4", "x.mp3"}, "-j needs a number of files at a time, 1 or more"},
      {{"--format=", "x.mp3"}, "unknown format '' (text, tsv or json)"},
      {{"--reads=disk", "x.mp3"}, "unknown way of reading 'disk' (ring or threads)"},
      {{"x.mp3", "--reads"}, "--reads needs ring or threads"},
      {{}, "no MP3 file given"},
      {{"--template", "{artist} - {titel}", "x.mp3"},
       "--template: unknown name '{titel}' (artist title album track year genre time bitrate "
       "sampling mode channels default)"},
      {{"--template={artist", "x.mp3"}, "--template: a '{' is not closed (write '{{' for one)"},
      {{"--template=a}b", "x.mp3"}, "--template: a '}' alone (write '}}' for one)"},
      {{"--template={title}", "-p", "T", "x.mp3"}, "-p and --template cannot go together"},
      {{"x.mp3", "--files-from"}, "--files-from needs a file, or - for standard input"},
  };
  for (const Case& c : cases) {
    bool opened = false;
    FakeSystem system;
    // The opener only records that it was called. Every case expects it untouched, so these errors
    // must be found before any plug-in is loaded.
    const auto open = [&](std::string&) -> std::unique_ptr<PluginBackend> {
      opened = true;
      return nullptr;
    };
    std::ostringstream out;
    const MainResult result = run_main_into(*out.rdbuf(), c.args, system, open);
    EXPECT_EQ(result.code, 2) << c.error;
    EXPECT_EQ(result.err, std::string("tunlex: ") + c.error + "\ntry 'tunlex --help'\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(opened) << c.error;
  }
}

// On a terminal the line cannot command it: the argument it quotes is escaped as names are.
TEST(TunlexMain, EscapesTheBadCommandLineForATerminal) {
  // When err_is_terminal is false, the last case expects the raw bytes unchanged. The sjis case
  // expects the two bytes after '-' kept as given, with only the 0x1B byte written as an escape.
  struct Case {
    std::vector<std::string> args;
    bool err_is_terminal;
    bool sjis;
    const char* error;
  } const cases[] = {
      {{"--\x1B[2J\x1B]0;x\x07", "x.mp3"},
       true,
       false,
       "unknown option '--\\x1b[2J\\x1b]0;x\\x07'"},
      {{"--format", "\x1B[31m", "x.mp3"},
       true,
       false,
       "unknown format '\\x1b[31m' (text, tsv or json)"},
      {{"--caf\xC3\xA9\xC2\x9B", "x.mp3"}, true, false, "unknown option '--caf\xC3\xA9\\xc2\\x9b'"},
      {{"-\x95\x5C\x1B", "x.mp3"}, true, true, "unknown option '-\x95\x5C\\x1b'"},
      {{"--\x1B[2J", "x.mp3"}, false, false, "unknown option '--\x1B[2J'"},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    const auto open = [](std::string&) -> std::unique_ptr<PluginBackend> { return nullptr; };
    std::ostringstream err;
    // TunlexMain is called directly here and writes its error to std::cerr. The buffer is swapped
    // to capture that output, then restored before the checks so that failure messages print
    // normally.
    std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
    const int code = TunlexMain(c.args, system, open, false, c.err_is_terminal, c.sjis);
    std::cerr.rdbuf(cerr);
    EXPECT_EQ(code, 2) << c.error;
    EXPECT_EQ(err.str(), std::string("tunlex: ") + c.error + "\ntry 'tunlex --help'\n");
  }
}

// The expected exit code follows the expected output: 0 when something is printed, 2 when nothing
// is. "--bogus -h" prints no help because the unknown option is reported first. "--version x.mp3"
// prints only the version, even though a file is given.
TEST(TunlexMain, PrintsTheHelpAndTheVersionOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } const cases[] = {
      {{"--help"}, UsageText()},
      {{"--bogus", "-h"}, ""},  // the first fault wins
      {{"--version"}, "tunlex 9.8.7.6\na fake\n"},
      {{"--version", "x.mp3"}, "tunlex 9.8.7.6\na fake\n"},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    const auto open = [&](std::string&) -> std::unique_ptr<PluginBackend> {
      return std::make_unique<FakeBackend>();
    };
    std::ostringstream out;
    EXPECT_EQ(run_main_into(*out.rdbuf(), c.args, system, open).code, c.out.empty() ? 2 : 0)
        << c.args[0];
    EXPECT_EQ(out.str(), c.out) << c.args[0];
  }
}

// Refused cases: no arguments (no file), an option at the end with no value, an unknown option,
// and an encoding name outside the known set. Each must also give a non-empty error.
TEST(ParseOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"--ini"}, {"x.mp3", "-p"}, {"--bogus", "x.mp3"}, {"--encoding", "latin1", "x.mp3"},
  };
  for (const auto& args : bad) {
    const auto parsed = ParseOptions(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_FALSE(parsed.error.empty());
  }
}

// "-r" sets recursive, and the operand "d" lands in files like any file name.
TEST(ParseOptions, ReadsTheBatchOptions) {
  const auto parsed = ParseOptions({"-r", "--format", "json", "-j", "12", "d"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->recursive);
  EXPECT_EQ(parsed.options->format, Format::Json);
  EXPECT_EQ(parsed.options->jobs, 12);
  EXPECT_EQ(parsed.options->files, std::vector<std::string>{"d"});
  EXPECT_EQ(ParseOptions({"--format", "tsv", "d"}).options->format, Format::Tsv);
  EXPECT_EQ(ParseOptions({"d"}).options->format, Format::Text);
  // jobs and reads stay unset when not given, rather than taking a default number or way of
  // reading.
  EXPECT_EQ(ParseOptions({"d"}).options->jobs, std::nullopt);
  EXPECT_EQ(ParseOptions({"d"}).options->reads, std::nullopt);
  EXPECT_EQ(ParseOptions({"--reads=threads", "d"}).options->reads, Reads::Threads);
  EXPECT_EQ(ParseOptions({"--reads", "ring", "d"}).options->reads, Reads::Ring);
}

// Of --full-read and --standard-read the last one given counts; neither leaves it open.
TEST(ParseOptions, TakesTheLastReadingGiven) {
  // full_read is an optional<bool>: unset, true or false. The last case shows an option after a
  // file name still counts, so options and files may be mixed.
  const struct {
    std::vector<std::string> args;
    std::optional<bool> full_read;
  } cases[] = {
      {{"d"}, std::nullopt},
      {{"--full-read", "d"}, true},
      {{"--standard-read", "d"}, false},
      {{"--full-read", "--standard-read", "d"}, false},
      {{"--standard-read", "d", "--full-read"}, true},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseOptions(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // The case is labelled by its argument count, which is distinct for each case here.
    EXPECT_EQ(parsed.options->full_read, c.full_read) << c.args.size();
  }
}

// The bad counts cover zero, non-numbers, trailing text, negatives and a count too large to hold,
// plus -j with no value and an unknown format.
TEST(ParseOptions, RefusesBadJobCountsAndFormats) {
  const std::vector<std::vector<std::string>> bad = {
      {"-j", "0", "x.mp3"},         {"-j", "x", "x.mp3"},           {"-j", "4x", "x.mp3"},
      {"-j", "-2", "x.mp3"},        {"-j", "99999999999", "x.mp3"}, {"x.mp3", "-j"},
      {"--format", "xml", "x.mp3"},
  };
  for (const auto& args : bad) {
    // args[1] is the label: the value for most cases, and "-j" for the case where it comes last.
    EXPECT_FALSE(ParseOptions(args).options) << args[1];
    bool opened = false;
    FakeSystem system;
    const auto open = [&](std::string&) -> std::unique_ptr<PluginBackend> {
      opened = true;
      return nullptr;
    };
    std::ostringstream err;
    std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
    // The same arguments go through TunlexMain with both terminal flags false. They must give code
    // 2, a "tunlex: " prefix on standard error, and no plug-in load.
    const int code = TunlexMain(args, system, open, false, false, false);
    std::cerr.rdbuf(cerr);
    EXPECT_EQ(code, 2) << args[1];
    EXPECT_TRUE(err.str().starts_with("tunlex: ")) << err.str();
    EXPECT_FALSE(opened);
  }
}

// "100,50,301,-3" shows the four numbers fill rect in order with left first and height last, and
// that a negative height is accepted.
TEST(ParseOptions, ReadsTheParamCommand) {
  const auto parsed =
      ParseOptions({"param", "--char", "x", "--caption", "Pick", "--rect", "100,50,301,-3"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->param_dialog);
  EXPECT_EQ(parsed.options->macro_char, 'x');
  EXPECT_EQ(parsed.options->caption, "Pick");
  EXPECT_EQ(parsed.options->rect.left, 100);
  EXPECT_EQ(parsed.options->rect.height, -3);
  // The refused cases: a --char value longer than one character, a rect with three numbers, a file
  // name after param, and --char used without the param command.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"param", "--char", "xy"},
                                                               {"param", "--rect", "1,2,3"},
                                                               {"param", "a.mp3"},
                                                               {"--char", "x", "a.mp3"}}) {
    EXPECT_FALSE(ParseOptions(bad).options) << bad.back();
  }
}

}  // namespace
}  // namespace host

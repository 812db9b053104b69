/*
 * Defines the one table of command-line words that both the parser and the help read. Each entry
 * pairs a word's names, synopsis text, help row and synopsis lines with a take function that
 * writes into Options. Every take function has the same signature and returns an error text, or an
 * empty one on success, so the parser can call any of them alike. Templates over member pointers
 * (switch_on, store, take_choice) stand in for hand-written setters. The order of kWords is the
 * order of the help's rows and of each synopsis line.
 */
#include "host/option_table.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <sstream>

namespace host {
namespace {

// A spelling accepted on the command line, paired with the enum value it selects.
template <typename Choice>
struct Named {
  const char* name;
  Choice choice;
};

// An option's choices and what the error calls them.
template <typename Choice, std::size_t N>
struct Choices {
  // Named in the error as "unknown <what>", for example "unknown format".
  const char* what;
  // A fixed-size array, so take_choice can count the choices with std::size at compile time.
  Named<Choice> named[N];
};

// The order here is also the order the error lists the choices in: "text, tsv or json".
constexpr Choices<Format, 3> kFormats = {
    "format", {{"text", Format::Text}, {"tsv", Format::Tsv}, {"json", Format::Json}}};
constexpr Choices<Reads, 2> kReads = {"way of reading",
                                      {{"ring", Reads::Ring}, {"threads", Reads::Threads}}};
constexpr Choices<Encoding, 2> kEncodings = {
    "encoding", {{"sjis", Encoding::ShiftJis}, {"utf8", Encoding::Utf8}}};

// Stores the choice `value` names; an error that lists the choices for any other value.
template <auto Member, const auto& ChoiceList>
std::string take_choice(Options& options, const std::string& value) {
  // The list is built during the search, so a match returns early and leaves it unused; only a
  // miss uses the whole list.
  std::string listed;
  const std::size_t count = std::size(ChoiceList.named);
  for (std::size_t i = 0; i < count; ++i) {
    if (value == ChoiceList.named[i].name) {
      options.*Member = ChoiceList.named[i].choice;
      return {};
    }
    // The separators give "a, b or c": nothing before the first name, " or " before the last, and
    // ", " between the others. With kReads this gives "ring or threads"; with kFormats, "text, tsv
    // or json".
    listed += i == 0 ? "" : i + 1 == count ? " or " : ", ";
    listed += ChoiceList.named[i].name;
  }
  // For example, "--format xml" gives: unknown format 'xml' (text, tsv or json).
  return "unknown " + std::string(ChoiceList.what) + " '" + value + "' (" + listed + ")";
}

// Reads four integers separated by commas. The stream's >> skips whitespace before each number and
// each comma, so "1, 2,3, 4" is also accepted.
std::optional<DialogRect> parse_rect(const std::string& text) {
  DialogRect rect;
  // Zeroed, so a stream that fails before reaching a comma leaves a non-comma in that slot and the
  // check below refuses it.
  char comma[3] = {};
  std::istringstream in(text);
  in >> rect.left >> comma[0] >> rect.top >> comma[1] >> rect.width >> comma[2] >> rect.height;
  // "!in" catches non-numbers and missing parts. "!in.eof()" refuses trailing text such as
  // "1,2,3,4x" or a trailing blank. With "1,2,3,4", reading the height reaches the end, which sets
  // eof without failing.
  if (!in || !in.eof() || comma[0] != ',' || comma[1] != ',' || comma[2] != ',') {
    return std::nullopt;
  }
  return rect;
}

// Sets a bool member of Options. The value is ignored, because these words have no value (their
// value field is empty).
template <auto Member>
std::string switch_on(Options& options, const std::string&) {
  options.*Member = true;
  return {};
}

// --full-read and --standard-read both write this one field, so whichever comes last on the
// command line wins.
template <bool FullRead>
std::string choose_reading(Options& options, const std::string&) {
  options.full_read = FullRead;
  return {};
}

// Assigns the value to a string or optional<string> member, accepting any text. An empty value
// still sets the optional, which is how -p '' asks for the default composition.
template <auto Member>
std::string store(Options& options, const std::string& value) {
  options.*Member = value;
  return {};
}

// Operands are kept in command-line order, and duplicates are kept as well.
std::string add_file(Options& options, const std::string& path) {
  options.files.push_back(path);
  return {};
}

std::string take_char(Options& options, const std::string& value) {
  // Exactly one byte is required, so a character that takes several bytes in UTF-8 or Shift-JIS is
  // refused.
  if (value.size() != 1) return "--char needs one character";
  options.macro_char = value[0];
  return {};
}

std::string take_jobs(Options& options, const std::string& value) {
  int jobs = 0;
  // from_chars accepts no leading blank or "+". Requiring end to reach the string's end refuses
  // "4x". An out-of-range number sets error, and "0" or "-3" fail the jobs < 1 test.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size() || jobs < 1) {
    return "-j needs a number of files at a time, 1 or more";
  }
  options.jobs = jobs;
  return {};
}

std::string take_template(Options& options, const std::string& value) {
  std::string error;
  // ParseTemplate reports through the error out-parameter. texts_are_sjis is set by ParseOptions
  // before any word is taken, so the template's bytes are read in the right encoding.
  options.composition = ParseTemplate(value, options.texts_are_sjis, error);
  return error;
}

std::string take_rect(Options& options, const std::string& value) {
  const auto rect = parse_rect(value);
  if (!rect) return "--rect needs LEFT,TOP,WIDTH,HEIGHT";
  options.rect = *rect;
  return {};
}

// Options shown on all three command synopses. The help and version words use AloneLine instead.
constexpr unsigned kEveryCommand = FilesLine | ParamLine | SetupLine;

// Designated initializers leave kind as Option and only_there false unless they are set. An entry
// with empty help gets no help row, and one with an empty synopsis is left out of the synopsis
// lines, as --standard-read rides on --full-read's "[--full-read|--standard-read]". ParseOptions
// dereferences the first Operand entry without a check, so that entry must stay.
constexpr CommandLineWord kWords[] = {
    {.kind = WordKind::Operand,
     .names = "PATH",
     .synopsis = "PATH...",
     .lines = FilesLine,
     .help = "a file (whatever its name), or a folder: its files whose names end\n"
             "in .mp3 (any case; with full reading also .m4a .m4b .mp4 .flac .ogg\n"
             ".oga .opus .wma .wav .aif .aiff .aifc .ape .wv .mpc .dsf), in byte\n"
             "order of their names",
     .take = add_file},
    {.names = "--ini",
     .value = "FILE",
     .synopsis = "[--ini FILE]",
     .lines = kEveryCommand,
     .help = "settings file (default: none, the stored defaults apply)",
     .missing = "--ini needs a file",
     .take = store<&Options::ini_path>},
    {.names = "--section",
     .value = "NAME",
     .synopsis = "[--section NAME]",
     .lines = kEveryCommand,
     .help = "settings section (default: mac_Tunlex)",
     .missing = "--section needs a name",
     .take = store<&Options::section>},
    {.names = "-p",
     .value = "PARAM",
     .synopsis = "[-p PARAM]",
     .lines = FilesLine,
     .help = "print only the answer for PARAM; an empty PARAM is the default\n"
             "composition. Without -p every item is printed with its letter.",
     .missing = "-p needs a parameter ('' for the default)",
     .take = store<&Options::parameter>},
    {.names = "--template",
     .value = "T",
     .synopsis = "[--template T]",
     .lines = FilesLine,
     .help = "in place of -p: the answer composed of items named in braces and\n"
             "text, e.g. '{artist} - {title}'. Names: artist title album track\n"
             "year genre time bitrate sampling mode channels default; {{ and }}\n"
             "are braces",
     .missing = "--template needs a text such as '{artist} - {title}'",
     .take = take_template},
    {.names = "--files-from",
     .value = "FILE",
     .synopsis = "[--files-from FILE]",
     .lines = FilesLine,
     .help = "read the paths in FILE (- for standard input) too, one a line,\n"
             "after those given; CR LF is taken, empty lines are passed over",
     .missing = "--files-from needs a file, or - for standard input",
     .take = store<&Options::files_from>},
    {.names = "--encoding",
     .value = "E",
     .synopsis = "[--encoding utf8|sjis]",
     .lines = FilesLine,
     .help = "output in UTF-8 (utf8, the default) or as the plug-in's Shift-JIS\n"
             "bytes (sjis)",
     .missing = "--encoding needs sjis or utf8",
     .take = take_choice<&Options::encoding, kEncodings>},
    {.names = "--format",
     .value = "F",
     .synopsis = "[--format text|tsv|json]",
     .lines = FilesLine,
     .help = "text: the listing (default); tsv: one line per file, the columns\n"
             "path, artist ... channels, default (with -p or --template: path,\n"
             "answer), natively then audio.seconds audio.kbps audio.hz audio.vbr\n"
             "audio.channels, between tabs, with \\t \\r \\n \\\\ for tab, CR,\n"
             "LF, backslash, and \\xHH for a Shift-JIS lead byte without its pair\n"
             "(a Windows path is written as it is);\n"
             "json: JSON Lines, one object per line, in UTF-8 whatever --encoding\n"
             "says; natively also \"audio\": seconds, kbps, hz, vbr, channels as\n"
             "numbers (the Windows build sees only the plug-in's texts and\n"
             "leaves it out); a file that cannot be read gives\n"
             "{\"path\": ..., \"error\": ...}",
     .missing = "--format needs text, tsv or json",
     .take = take_choice<&Options::format, kFormats>},
    {.names = "--header",
     .synopsis = "[--header]",
     .lines = FilesLine,
     .help = "with --format tsv: the columns' names (JSON's keys) first",
     .take = switch_on<&Options::header>},
    {.names = "-r",
     .synopsis = "[-r]",
     .lines = FilesLine,
     .help = "folders' subfolders too, depth first; links to folders are skipped",
     .take = switch_on<&Options::recursive>},
    {.names = "-j",
     .value = "N",
     .synopsis = "[-j N]",
     .lines = FilesLine,
     .help = "read N files at a time (the Windows build reads one at a time);\n"
             "-j 1 reads one after another as the plug-in does. Default: 64\n"
             "through io_uring, or 8 threads on a warm cache or without it",
     .missing = "-j needs a number of files at a time, 1 or more",
     .take = take_jobs},
    {.names = "--reads",
     .value = "R",
     .synopsis = "[--reads ring|threads]",
     .lines = FilesLine,
     .help = "how files are read at a time: ring (io_uring, N files in\n"
             "flight; threads where it cannot be set up) or threads (N threads)",
     .missing = "--reads needs ring or threads",
     .take = take_choice<&Options::reads, kReads>},
    {.names = "--full-read",
     .synopsis = "[--full-read|--standard-read]",
     .lines = FilesLine,
     .help = "full reading (every ID3v2 version and text encoding, MPEG-1/2/2.5\n"
             "Layers I-III, VBR headers, the other formats), whatever the\n"
             "settings file says. The default without --ini; with --ini, the\n"
             "file's FullRead decides, as in the plug-in",
     .take = choose_reading<true>},
    {.names = "--standard-read",
     .lines = FilesLine,
     .help = "the standard reading (ID3v1, Shift-JIS ID3v2 text, MPEG-1 Layer III\n"
             "right after the tag), whatever the settings file says. Of\n"
             "--full-read and --standard-read the last one given counts",
     .take = choose_reading<false>},
    {.names = "-q, --quiet",
     .synopsis = "[-q]",
     .lines = FilesLine,
     .help = "no warnings (a missing settings file or section, settings that\n"
             "are not Shift-JIS, a PARAM without a macro letter, no audio), no\n"
             "count of a folder's other files, no hint at --full-read",
     .take = switch_on<&Options::quiet>},
    {.kind = WordKind::Command,
     .names = "param",
     .synopsis = "param",
     .lines = ParamLine,
     .help = "show the parameter dialog (Windows) and print the macro text it\n"
             "returns; --char is the macro character, --rect the host's rectangle",
     .take = switch_on<&Options::param_dialog>},
    {.names = "--char",
     .value = "C",
     .synopsis = "[--char C]",
     .lines = ParamLine,
     .only_there = true,
     .missing = "--char needs one character",
     .take = take_char},
    {.names = "--caption",
     .value = "TEXT",
     .synopsis = "[--caption TEXT]",
     .lines = ParamLine,
     .only_there = true,
     .missing = "--caption needs a text",
     .take = store<&Options::caption>},
    {.names = "--rect",
     .value = "LEFT,TOP,WIDTH,HEIGHT",
     .synopsis = "[--rect LEFT,TOP,WIDTH,HEIGHT]",
     .lines = ParamLine | SetupLine,
     .only_there = true,
     .missing = "--rect needs LEFT,TOP,WIDTH,HEIGHT",
     .take = take_rect},
    {.kind = WordKind::Command,
     .names = "setup",
     .synopsis = "setup",
     .lines = SetupLine,
     .help = "show the setup dialog (Windows); OK saves to the --ini file",
     .take = switch_on<&Options::setup_dialog>},
    {.names = "-h, --help",
     .synopsis = "--help",
     .lines = AloneLine,
     .help = "this help",
     .take = switch_on<&Options::help>},
    {.names = "--version",
     .synopsis = "--version",
     .lines = AloneLine,
     .help = "the version (on Windows, the loaded plug-in's)",
     .take = switch_on<&Options::version>},
};

}  // namespace

// The span covers the whole static array, so callers see every entry, in declaration order.
std::span<const CommandLineWord> CommandLineWords() { return kWords; }

}  // namespace host

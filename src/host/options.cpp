#include "host/options.h"

#include <charconv>
#include <cstddef>
#include <sstream>

namespace host {

const char kUsage[] =
    "usage: tunlex [--ini FILE] [--section NAME] [-p PARAM] [--encoding utf8|sjis]\n"
    "              [--format text|tsv|json] [--header] [-r] [-j N] [--reads ring|threads]\n"
    "              [--full-read] [-q] PATH...\n"
    "       tunlex param [--ini FILE] [--section NAME] [--char C] [--caption TEXT]\n"
    "                    [--rect LEFT,TOP,WIDTH,HEIGHT]\n"
    "       tunlex setup [--ini FILE] [--section NAME] [--rect LEFT,TOP,WIDTH,HEIGHT]\n"
    "       tunlex --help | --version\n"
    "  PATH             a file (whatever its name), or a folder: its files whose names end\n"
    "                   in .mp3 (any case), in byte order of their names\n"
    "  --ini FILE       settings file (default: none, the stored defaults apply)\n"
    "  --section NAME   settings section (default: mac_Tunlex)\n"
    "  -p PARAM         print only the answer for PARAM; an empty PARAM is the default\n"
    "                   composition. Without -p every item is printed with its letter.\n"
    "  --encoding E     output in UTF-8 (utf8, the default) or as the plug-in's Shift-JIS\n"
    "                   bytes (sjis)\n"
    "  --format F       text: the listing (default); tsv: one line per file, the columns\n"
    "                   path, P T A N Y G S B F V C, default (with -p: path, answer)\n"
    "                   between tabs, with \\t \\r \\n \\\\ for tab, CR, LF, backslash,\n"
    "                   and \\xHH for a Shift-JIS lead byte without its pair;\n"
    "                   json: one JSON object per line, in UTF-8 whatever --encoding says;\n"
    "                   natively also \"audio\": seconds, kbps, hz, vbr, channels as\n"
    "                   numbers (the Windows build sees only the plug-in's texts and\n"
    "                   leaves it out); a file that cannot be read gives\n"
    "                   {\"path\": ..., \"error\": ...}\n"
    "  --header         with --format tsv: the columns' names first\n"
    "  -r               folders' subfolders too, depth first; links to folders are skipped\n"
    "  -j N             read N files at a time (the Windows build reads one at a time);\n"
    "                   -j 1 reads one after another as the plug-in does. Default: 64\n"
    "                   through io_uring, or 8 threads on a warm cache or without it\n"
    "  --reads R        how files are read at a time: ring (io_uring, N files in\n"
    "                   flight; threads where it cannot be set up) or threads (N threads)\n"
    "  --full-read      full reading on, whatever the settings file says (every ID3v2\n"
    "                   version and text encoding, MPEG-1/2/2.5 Layers I-III, VBR headers)\n"
    "  -q, --quiet      no warnings (a missing settings file or section, settings that\n"
    "                   are not Shift-JIS, a PARAM without a macro letter, no MPEG audio)\n"
    "  param            show the parameter dialog (Windows) and print the macro text it\n"
    "                   returns; --char is the macro character, --rect the host's rectangle\n"
    "  setup            show the setup dialog (Windows); OK saves to the --ini file\n"
    "  --version        the version (on Windows, the loaded plug-in's)\n"
    "Options with a value also take it as --ini=FILE, -j4, -pT.\n"
    "On a terminal, control characters in names and answers are shown as \\xHH.\n"
    "exit status: 0 all read, 1 some file or folder could not be read, 2 bad command line,\n"
    "             3 the plug-in could not be loaded, 4 the output could not be written\n";

namespace {

template <typename Choice>
struct Named {
  const char* name;
  Choice choice;
};

constexpr Named<Format> kFormats[] = {
    {"text", Format::Text}, {"tsv", Format::Tsv}, {"json", Format::Json}};
constexpr Named<Reads> kReads[] = {{"ring", Reads::Ring}, {"threads", Reads::Threads}};
constexpr Named<Encoding> kEncodings[] = {{"sjis", Encoding::ShiftJis}, {"utf8", Encoding::Utf8}};

// What `text` names among `named`; nullopt for none.
template <typename Choice, std::size_t N>
std::optional<Choice> named_choice(const std::string& text, const Named<Choice> (&named)[N]) {
  for (const auto& [name, choice] : named) {
    if (text == name) return choice;
  }
  return std::nullopt;
}

std::optional<DialogRect> parse_rect(const std::string& text) {
  DialogRect rect;
  char comma[3] = {};
  std::istringstream in(text);
  in >> rect.left >> comma[0] >> rect.top >> comma[1] >> rect.width >> comma[2] >> rect.height;
  if (!in || !in.eof() || comma[0] != ',' || comma[1] != ',' || comma[2] != ',') {
    return std::nullopt;
  }
  return rect;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options options;
  std::size_t first = 0;
  if (!args.empty() && (args[0] == "param" || args[0] == "setup")) {
    options.param_dialog = args[0] == "param";
    options.setup_dialog = args[0] == "setup";
    first = 1;
  }
  const bool dialog = options.param_dialog || options.setup_dialog;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      options.files.insert(options.files.end(), args.begin() + static_cast<long>(i) + 1,
                           args.end());
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      options.files.push_back(arg);
      continue;
    }
    // "--name=value", and a short option's value joined to it ("-j4", "-pT").
    std::string name = arg;
    std::optional<std::string> joined;
    if (arg.starts_with("--")) {
      if (const auto equals = arg.find('='); equals != std::string::npos) {
        name = arg.substr(0, equals);
        joined = arg.substr(equals + 1);
      }
    } else if (arg.size() > 2 && (arg[1] == 'j' || arg[1] == 'p')) {
      name = arg.substr(0, 2);
      joined = arg.substr(2);
    }
    std::string v;
    const auto value = [&] {
      if (joined) {
        v = *joined;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    const auto flag = [&](bool& into) {
      into = true;
      return !joined;
    };
    bool flag_ok = true;
    if (name == "-h" || name == "--help") {
      flag_ok = flag(options.help);
    } else if (name == "--version") {
      flag_ok = flag(options.version);
    } else if (name == "-q" || name == "--quiet") {
      flag_ok = flag(options.quiet);
    } else if (name == "-r") {
      flag_ok = flag(options.recursive);
    } else if (name == "--full-read") {
      flag_ok = flag(options.full_read);
    } else if (name == "--header") {
      flag_ok = flag(options.header);
    } else if (name == "--ini") {
      if (!value()) return {std::nullopt, "--ini needs a file"};
      options.ini_path = v;
    } else if (name == "--section") {
      if (!value()) return {std::nullopt, "--section needs a name"};
      options.section = v;
    } else if (name == "-p") {
      if (!value()) return {std::nullopt, "-p needs a parameter ('' for the default)"};
      options.parameter = v;
    } else if (name == "--format") {
      if (!value()) return {std::nullopt, "--format needs text, tsv or json"};
      const auto format = named_choice(v, kFormats);
      if (!format) return {std::nullopt, "unknown format '" + v + "' (text, tsv or json)"};
      options.format = *format;
    } else if (name == "-j") {
      int jobs = 0;
      const bool read = value();
      const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), jobs);
      if (!read || error != std::errc() || end != v.data() + v.size() || jobs < 1) {
        return {std::nullopt, "-j needs a number of files at a time, 1 or more"};
      }
      options.jobs = jobs;
    } else if (name == "--reads") {
      if (!value()) return {std::nullopt, "--reads needs ring or threads"};
      const auto reads = named_choice(v, kReads);
      if (!reads) return {std::nullopt, "unknown way of reading '" + v + "' (ring or threads)"};
      options.reads = *reads;
    } else if (name == "--encoding") {
      if (!value()) return {std::nullopt, "--encoding needs sjis or utf8"};
      const auto encoding = named_choice(v, kEncodings);
      if (!encoding) return {std::nullopt, "unknown encoding '" + v + "' (sjis or utf8)"};
      options.encoding = *encoding;
    } else if (options.param_dialog && name == "--char") {
      if (!value() || v.size() != 1) return {std::nullopt, "--char needs one character"};
      options.macro_char = v[0];
    } else if (options.param_dialog && name == "--caption") {
      if (!value()) return {std::nullopt, "--caption needs a text"};
      options.caption = v;
    } else if (dialog && name == "--rect") {
      const auto rect = value() ? parse_rect(v) : std::nullopt;
      if (!rect) return {std::nullopt, "--rect needs LEFT,TOP,WIDTH,HEIGHT"};
      options.rect = *rect;
    } else {
      return {std::nullopt, "unknown option '" + name + "'"};
    }
    if (!flag_ok) return {std::nullopt, "option '" + name + "' takes no value"};
  }
  if (options.help || options.version) return {options, {}};
  if (dialog && !options.files.empty()) return {std::nullopt, args[0] + " takes no file"};
  if (options.header && options.format != Format::Tsv) {
    return {std::nullopt, "--header needs --format tsv"};
  }
  if (!dialog && options.files.empty()) return {std::nullopt, "no MP3 file given"};
  return {options, {}};
}

}  // namespace host

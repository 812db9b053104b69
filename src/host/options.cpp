#include "host/options.h"

#include <charconv>
#include <cstddef>
#include <sstream>

namespace host {

const char kUsage[] =
    "usage: tunlex [--ini FILE] [--section NAME] [-p PARAM] [--encoding sjis|utf8]\n"
    "              [--format text|tsv|json] [-r] [-j N] [--full-read] PATH...\n"
    "       tunlex param [--ini FILE] [--section NAME] [--char C] [--caption TEXT]\n"
    "                    [--rect LEFT,TOP,WIDTH,HEIGHT]\n"
    "       tunlex setup [--ini FILE] [--section NAME] [--rect LEFT,TOP,WIDTH,HEIGHT]\n"
    "  PATH             a file (whatever its name), or a folder: its files whose names end\n"
    "                   in .mp3 (any case), in byte order of their names\n"
    "  --ini FILE       settings file (default: none, the stored defaults apply)\n"
    "  --section NAME   settings section (default: mac_Tunlex)\n"
    "  -p PARAM         print only the answer for PARAM; an empty PARAM is the default\n"
    "                   composition. Without -p every item is printed with its letter.\n"
    "  --encoding E     answers as Shift-JIS bytes (sjis) or converted to UTF-8 (utf8);\n"
    "                   default: utf8 on a terminal, sjis otherwise\n"
    "  --format F       text: the listing (default); tsv: one line per file, the path, the\n"
    "                   items P T A N Y G S B F V C and the default composition (or the -p\n"
    "                   answer) between tabs, with \\t \\r \\n \\\\ for tab, CR, LF, backslash,\n"
    "                   and \\xHH for a Shift-JIS lead byte without its pair;\n"
    "                   json: one JSON object per line, in UTF-8 whatever --encoding says\n"
    "  -r               folders' subfolders too, depth first; links to folders are skipped\n"
    "  -j N             read N files at a time (the Windows build reads one at a time)\n"
    "  --full-read      full reading on, whatever the settings file says (every ID3v2\n"
    "                   version and text encoding, MPEG-1/2/2.5 Layers I-III, VBR headers)\n"
    "  param            show the parameter dialog (Windows) and print the macro text it\n"
    "                   returns; --char is the macro character, --rect the host's rectangle\n"
    "  setup            show the setup dialog (Windows); OK saves to the --ini file\n"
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
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--ini") {
      if (!value(v)) return {std::nullopt, "--ini needs a file"};
      options.ini_path = v;
    } else if (arg == "--section") {
      if (!value(v)) return {std::nullopt, "--section needs a name"};
      options.section = v;
    } else if (arg == "-p") {
      if (!value(v)) return {std::nullopt, "-p needs a parameter (\"\" for the default)"};
      options.parameter = v;
    } else if (arg == "--format") {
      if (!value(v)) return {std::nullopt, "--format needs text, tsv or json"};
      const auto format = named_choice(v, kFormats);
      if (!format) return {std::nullopt, "unknown format '" + v + "' (text, tsv or json)"};
      options.format = *format;
    } else if (arg == "-r") {
      options.recursive = true;
    } else if (arg == "--full-read") {
      options.full_read = true;
    } else if (arg == "-j") {
      int jobs = 0;
      const bool read = value(v);
      const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), jobs);
      if (!read || error != std::errc() || end != v.data() + v.size() || jobs < 1) {
        return {std::nullopt, "-j needs a number of files at a time, 1 or more"};
      }
      options.jobs = jobs;
    } else if (arg == "--encoding") {
      if (!value(v)) return {std::nullopt, "--encoding needs sjis or utf8"};
      const auto encoding = named_choice(v, kEncodings);
      if (!encoding) return {std::nullopt, "unknown encoding '" + v + "' (sjis or utf8)"};
      options.encoding = *encoding;
    } else if (options.param_dialog && arg == "--char") {
      if (!value(v) || v.size() != 1) return {std::nullopt, "--char needs one character"};
      options.macro_char = v[0];
    } else if (options.param_dialog && arg == "--caption") {
      if (!value(v)) return {std::nullopt, "--caption needs a text"};
      options.caption = v;
    } else if (dialog && arg == "--rect") {
      const auto rect = value(v) ? parse_rect(v) : std::nullopt;
      if (!rect) return {std::nullopt, "--rect needs LEFT,TOP,WIDTH,HEIGHT"};
      options.rect = *rect;
    } else if (arg == "--") {
      options.files.insert(options.files.end(), args.begin() + static_cast<long>(i) + 1,
                           args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return {std::nullopt, "unknown option '" + arg + "'"};
    } else {
      options.files.push_back(arg);
    }
  }
  if (dialog && !options.files.empty()) return {std::nullopt, args[0] + " takes no file"};
  if (!options.help && !dialog && options.files.empty()) {
    return {std::nullopt, "no MP3 file given"};
  }
  return {options, {}};
}

}  // namespace host

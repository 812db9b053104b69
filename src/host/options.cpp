/*
 * Parses tunlex's arguments into Options and builds the --help text, both driven by option_table's
 * word table. ParseOptions first lets a leading command word choose the synopsis line. It then
 * matches each argument to a word, calls that word's take function, and stops at the first error.
 * Checks that span several options run only after every argument is taken. usage_text lays out the
 * synopsis lines and one row per word, and UsageText builds this once and keeps it.
 */
#include "host/options.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "host/option_table.h"

namespace host {
namespace {

// The help is laid out for this many columns: its widest rows fill them.
constexpr std::size_t kHelpWidth = 86;
// A row of the help: two blanks, the word, its text from this column on.
constexpr std::size_t kHelpTextColumn = 19;

constexpr const char kHelpEnd[] =
    "Options with a value also take it as --ini=FILE, -j4, -pT.\n"
    "JSON output is JSON Lines, one object a line: read it with jq, or\n"
    "python3 -m json.tool --json-lines.\n"
    "On a terminal, control characters in names and answers are shown as \\xHH.\n"
    "On Windows, tunlex.exe loads mac_Tunlex.dll from its own folder, or from the folder\n"
    "above it where its own has none.\n"
    "exit status: 0 all read, 1 some file or folder could not be read, 2 bad command line,\n"
    "             3 the plug-in could not be loaded, 4 the output could not be written\n";

// The word's names: "-q, --quiet" names -q and --quiet.
bool has_name(const CommandLineWord& word, std::string_view name) {
  // Splits on ", " and compares each piece whole, so "-q" does not match "--quiet" and a prefix
  // such as "--qu" matches nothing.
  std::string_view names = word.names;
  while (!names.empty()) {
    const auto comma = names.find(", ");
    if (names.substr(0, comma) == name) return true;
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
  }
  return false;
}

// The first match in table order wins. The kind filter keeps a command word such as "setup" apart
// from the options.
const CommandLineWord* find_word(WordKind kind, std::string_view name) {
  for (const CommandLineWord& word : CommandLineWords()) {
    if (word.kind == kind && has_name(word, name)) return &word;
  }
  return nullptr;
}

// The command whose synopsis line `line` is; none for the line without one.
const CommandLineWord* find_line_command(SynopsisLine line) {
  for (const CommandLineWord& word : CommandLineWords()) {
    if (word.kind == WordKind::Command && (word.lines & line) != 0) return &word;
  }
  return nullptr;
}

// One line of the synopsis: `start` and the line's command, then its options and operands,
// wrapped under the first of them.
void append_synopsis(std::string& out, std::string start, SynopsisLine line) {
  // Options come before operands whatever their table order, so "PATH..." ends the files line.
  std::vector<std::string_view> items;
  for (const WordKind kind : {WordKind::Option, WordKind::Operand}) {
    for (const CommandLineWord& word : CommandLineWords()) {
      if (word.kind == kind && (word.lines & line) != 0 && !word.synopsis.empty()) {
        items.push_back(word.synopsis);
      }
    }
  }
  if (const CommandLineWord* command = find_line_command(line)) {
    start += std::string(command->synopsis) + " ";
  }
  out += start;
  std::size_t column = start.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Wraps before any item that would pass kHelpWidth. Continuation lines are indented by the
    // width of start, which includes the command, so they line up under the first item.
    if (i > 0 && column + 1 + items[i].size() > kHelpWidth) {
      out += "\n" + std::string(start.size(), ' ');
      column = start.size();
    } else if (i > 0) {
      out += ' ';
      ++column;
    }
    out += items[i];
    column += items[i].size();
  }
  out += '\n';
}

std::string usage_text() {
  std::string out;
  append_synopsis(out, "usage: tunlex ", FilesLine);
  append_synopsis(out, "       tunlex ", ParamLine);
  append_synopsis(out, "       tunlex ", SetupLine);
  out += "       tunlex ";
  const char* between = "";
  for (const CommandLineWord& word : CommandLineWords()) {
    if ((word.lines & AloneLine) == 0) continue;
    out += between;
    out += word.synopsis;
    between = " | ";
  }
  out += '\n';
  for (const CommandLineWord& word : CommandLineWords()) {
    if (word.help.empty()) continue;
    std::string left = "  " + std::string(word.names);
    if (!word.value.empty()) left += " " + std::string(word.value);
    // Pads to the text column but always leaves at least one blank. A wide word such as "--rect
    // LEFT,TOP,WIDTH,HEIGHT" pushes its text right instead of overlapping it, while "  -r" is
    // padded to 19 columns.
    left.resize(std::max(left.size() + 1, kHelpTextColumn), ' ');
    out += left;
    for (const char c : word.help) {
      out += c;
      // Each later line of a multi-line help text is indented to the text column.
      if (c == '\n') out += std::string(kHelpTextColumn, ' ');
    }
    out += '\n';
  }
  return out + kHelpEnd;
}

}  // namespace

const std::string& UsageText() {
  // Built once, on the first call; a function-local static is initialised only once, even across
  // threads.
  static const std::string text = usage_text();
  return text;
}

ParseResult ParseOptions(const std::vector<std::string>& args, bool sjis) {
  Options options;
  options.texts_are_sjis = sjis;
  std::size_t first = 0;
  unsigned line = FilesLine;
  // Only args[0] may be a command, so a later "param" is taken as a file of that name.
  if (const CommandLineWord* command =
          args.empty() ? nullptr : find_word(WordKind::Command, args[0])) {
    command->take(options, args[0]);
    line = command->lines;
    first = 1;
  }
  // The table must hold an Operand entry, because this result is dereferenced without a check.
  const CommandLineWord& operand =
      *std::find_if(CommandLineWords().begin(), CommandLineWords().end(),
                    [](const CommandLineWord& word) { return word.kind == WordKind::Operand; });
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // After "--", every remaining argument is a file, even one beginning with "-".
      for (++i; i < args.size(); ++i) operand.take(options, args[i]);
      break;
    }
    // A lone "-", and any argument not starting with "-", is taken as an operand.
    if (arg.size() < 2 || arg[0] != '-') {
      operand.take(options, arg);
      continue;
    }
    // "--name=value", and a short option's value joined to it ("-j4", "-pT").
    std::string name = arg;
    std::optional<std::string> joined;
    if (arg.starts_with("--")) {
      // Splits at the first "=", so "--ini=a=b" gives the value "a=b".
      if (const auto equals = arg.find('='); equals != std::string::npos) {
        name = arg.substr(0, equals);
        joined = arg.substr(equals + 1);
      }
    } else if (const CommandLineWord* short_option = find_word(WordKind::Option, arg.substr(0, 2));
               arg.size() > 2 && short_option != nullptr && !short_option->value.empty()) {
      name = arg.substr(0, 2);
      joined = arg.substr(2);
    }
    const CommandLineWord* option = find_word(WordKind::Option, name);
    // An only_there option counts as unknown away from its command's line, for example --char
    // without "param". Other options are accepted on any line.
    if (option == nullptr || (option->only_there && (option->lines & line) == 0)) {
      return {std::nullopt, "unknown option '" + name + "'"};
    }
    std::string error;
    if (option->value.empty()) {
      // For example, "--quiet=1" is refused rather than having its value ignored.
      if (joined) return {std::nullopt, "option '" + name + "' takes no value"};
      error = option->take(options, {});
    } else if (joined) {
      error = option->take(options, *joined);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even if it begins with "-", so "-p -q" sets the
      // parameter to "-q".
      error = option->take(options, args[++i]);
    } else {
      error = std::string(option->missing);
    }
    if (!error.empty()) return {std::nullopt, error};
  }
  const bool dialog = options.param_dialog || options.setup_dialog;
  // Help and version skip every check below, so "tunlex --help" needs no file.
  if (options.help || options.version) return {options, {}};
  // A dialog flag is set only by a command word, which can only be args[0], so args[0] names that
  // command in the error.
  if (dialog && !options.files.empty()) return {std::nullopt, args[0] + " takes no file"};
  if (options.header && options.format != Format::Tsv) {
    return {std::nullopt, "--header needs --format tsv"};
  }
  if (options.parameter && options.composition) {
    return {std::nullopt, "-p and --template cannot go together"};
  }
  // --files-from counts as giving files here, even if its list later turns out to be empty.
  if (!dialog && options.files.empty() && !options.files_from) {
    return {std::nullopt, "no MP3 file given"};
  }
  return {options, {}};
}

}  // namespace host

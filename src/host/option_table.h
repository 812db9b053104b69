#pragma once

// The words of tunlex's command line, once: the parser takes what this table holds and --help
// shows it, so neither can name an option the other lacks.

#include <span>
#include <string>
#include <string_view>

#include "host/options.h"

namespace host {

enum class WordKind {
  Operand,  // PATH: every argument that is no option
  Command,  // param, setup: the first argument only
  Option,   // a switch, or an option with a value
};

// The lines of the help's synopsis, as a set: a word shows on each line of its set.
enum SynopsisLine : unsigned {
  FilesLine = 1,  // tunlex [...] PATH...
  ParamLine = 2,  // tunlex param [...]
  SetupLine = 4,  // tunlex setup [...]
  AloneLine = 8,  // tunlex --help | --version
};

struct CommandLineWord {
  WordKind kind = WordKind::Option;
  std::string_view names = {};     // ", " between an option's names: "-q, --quiet"
  std::string_view value = {};     // what an option's value is called in its help row; empty: none
  std::string_view synopsis = {};  // the word in the synopsis: "[--ini FILE]"
  unsigned lines = 0;              // the synopsis lines it shows on (SynopsisLine)
  // Taken only on the command lines of those synopsis lines; the other options are taken on
  // any, where a command that has no use for them passes them over.
  bool only_there = false;
  std::string_view help = {};     // its row of the help, "\n" between lines; empty: no row
  std::string_view missing = {};  // the error for an option given without its value
  // Takes the word (and the option's value) into `options`; the error, or empty.
  std::string (*take)(Options& options, const std::string& value) = nullptr;
};

// Every word, in the order of the help's rows (and of each synopsis line).
std::span<const CommandLineWord> CommandLineWords();

}  // namespace host

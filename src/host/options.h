#pragma once

// The reference host's command line.

#include <optional>
#include <string>
#include <vector>

#include "host/answer_template.h"

namespace host {

enum class Encoding { ShiftJis, Utf8 };
enum class Format { Text, Tsv, Json };
// How several files are read at a time: through the kernel's io_uring, or on threads.
enum class Reads { Ring, Threads };

// The host's rectangle a dialog is centred on.
struct DialogRect {
  int left = 0;
  int top = 0;
  int width = 640;
  int height = 480;
};

struct Options {
  std::optional<std::string> ini_path;
  std::string section = "mac_Tunlex";
  std::optional<std::string> parameter;  // -p; an empty one asks for the default composition
  std::optional<std::vector<TemplatePart>> composition;  // --template, in place of -p
  std::optional<std::string> files_from;                 // --files-from: a list, "-" for stdin
  bool texts_are_sjis = false;  // the command line's texts are Shift-JIS (Windows), else UTF-8
  Encoding encoding = Encoding::Utf8;
  bool help = false;
  bool version = false;
  bool quiet = false;              // -q: no warnings
  bool header = false;             // --header: TSV's column names first
  std::vector<std::string> files;  // files and folders
  Format format = Format::Text;
  bool recursive = false;  // -r
  // --full-read (true) or --standard-read (false), the last one given. Neither: full reading
  // without --ini; with it, as the settings file says.
  std::optional<bool> full_read;
  // -j: files at a time. Not given: many through the ring (or on threads without one);
  // 1 reads one after another, as the plug-in does.
  std::optional<int> jobs;
  std::optional<Reads> reads;  // --reads
  // "tunlex param" / "tunlex setup": show a dialog instead of reading files.
  bool param_dialog = false;
  bool setup_dialog = false;
  char macro_char = 'm';
  std::string caption = "tunlex";
  DialogRect rect;
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // one line, set when options is empty
};

// `sjis`: the arguments are Shift-JIS (as on Windows), else UTF-8 or the system's bytes.
ParseResult ParseOptions(const std::vector<std::string>& args, bool sjis = false);

// What --help prints, built from the command line's table of words (option_table).
const std::string& UsageText();

}  // namespace host

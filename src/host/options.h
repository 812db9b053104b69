#pragma once

// The reference host's command line.

#include <optional>
#include <string>
#include <vector>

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
  Encoding encoding = Encoding::Utf8;
  bool help = false;
  bool version = false;
  bool quiet = false;              // -q: no warnings
  bool header = false;             // --header: TSV's column names first
  std::vector<std::string> files;  // files and folders
  Format format = Format::Text;
  bool recursive = false;  // -r
  bool full_read = false;  // --full-read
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

ParseResult ParseOptions(const std::vector<std::string>& args);

// What --help prints, built from the command line's table of words (option_table).
const std::string& UsageText();

}  // namespace host

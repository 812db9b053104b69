#pragma once

// How each file's output is made: the listing, a TSV line or a JSON line.

#include <optional>
#include <string>
#include <string_view>

#include "host/backend.h"
#include "host/host_system.h"
#include "host/options.h"

namespace host {

// One file's part of the run.
struct PrintedFile {
  std::string output;  // for standard output: the file's lines, or JSON's error record
  bool read = true;
  std::string error;      // why it could not be read (UTF-8)
  bool no_audio = false;  // no MPEG audio header found, as far as can be seen
};

// Used by reader threads too: printing only reads these, and `paths` may be asked from any
// thread.
struct Printer {
  const Options& options;
  const PathDisplay& paths;
  bool utf8;
  bool terminal;  // standard output is one

  PrintedFile print(FileReader& reader, const std::string& path) const;
  // The names of the TSV columns, as a line.
  std::string tsv_header() const;
  // JSON's line for a path that cannot be read; nothing in the other formats.
  std::string error_record(const std::string& path, const std::string& reason) const;
};

// Whether the plug-in answers `parameter` with anything: empty (the default composition) or
// one macro letter.
bool NamesAMacroItem(std::string_view parameter);

}  // namespace host

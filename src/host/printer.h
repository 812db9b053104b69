#pragma once

// How each file's output is made: the listing, a TSV line or a JSON line.

#include <atomic>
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
  bool terminal;               // standard output is one
  bool full_reading = true;    // the reading in effect
  bool audio_columns = false;  // TSV gets the audio's numbers after the answers
  // Set once a file has shown that full reading would find more: the files after it are not
  // asked. Null: none is asked.
  std::atomic<bool>* full_read_adds = nullptr;

  PrintedFile print(FileReader& reader, const std::string& path) const;
  // The warning for a file without audio, by what the reading in effect looks for.
  std::string_view no_audio_warning() const;
  // The names of the TSV columns, as a line.
  std::string tsv_header() const;
  // JSON's line for a path that cannot be read; nothing in the other formats.
  std::string error_record(const std::string& path, const std::string& reason) const;
};

// Whether the plug-in answers `parameter` with anything: empty (the default composition) or
// one macro letter.
bool NamesAMacroItem(std::string_view parameter);

}  // namespace host

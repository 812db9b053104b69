#pragma once

// How each file's output is made: the listing, a TSV line or a JSON line.

#include <optional>
#include <string>

#include "host/backend.h"
#include "host/options.h"

namespace host {

// Used by reader threads too: printing only reads these, and the backend's display_path and
// paths_are_sjis may be called from any thread.
struct Printer {
  const Options& options;
  MacroBackend& backend;
  bool utf8;
  bool terminal;  // standard output is one

  // The file's whole output; nullopt when it cannot be read.
  std::optional<std::string> print(FileReader& reader, const std::string& path) const;
};

}  // namespace host

#pragma once

#include <string>

#include "host/host_system.h"
#include "host/terminal_text.h"

namespace host {

// Paths shown as a terminal may show them, for the messages on standard error.
class TerminalSafePaths final : public PathDisplay {
 public:
  explicit TerminalSafePaths(const PathDisplay& paths) : paths_(paths) {}
  std::string display_path(const std::string& path, bool utf8) const override {
    return ForTerminal(paths_.display_path(path, utf8), paths_.paths_are_sjis() && !utf8);
  }
  // The same paths, only shown otherwise.
  bool paths_are_sjis() const override { return paths_.paths_are_sjis(); }

 private:
  const PathDisplay& paths_;
};

}  // namespace host

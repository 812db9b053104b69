#pragma once

// The MP3 files of a folder given on the command line.

#include <iosfwd>
#include <string>
#include <vector>

#include "host/backend.h"

namespace host {

// Adds the MP3 files of `folder` in name order, subfolders in place when recursive. False when
// the folder or one below it cannot be listed, or holds a name the backend cannot use; each is
// reported on `err`.
bool AddFolder(const std::string& folder, bool recursive, MacroBackend& backend, bool utf8,
               std::ostream& err, std::vector<std::string>& files);

}  // namespace host

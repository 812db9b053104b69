#pragma once

// Whether a file holds what only full reading reads, so the tool can say so once.

#include <string>

#include "fileio/file_system.h"

namespace host {

// Whether full reading finds a tag text or audio in `path` that the standard reading leaves
// out. Reads the file twice, once a reading; false where it cannot be opened.
bool FullReadingFindsMore(fileio::FileSystem& files, const std::string& path);

}  // namespace host

#pragma once

// An open descriptor as the readers take a file, shared by the plain open and the read-ahead.

#include <memory>

#include "fileio/paged_file.h"

namespace fileio {

// Takes `fd`, open for reading: a regular file becomes a PagedFile that closes it; anything
// else is closed and gives nullptr.
std::unique_ptr<PagedFile> adopt_descriptor(int fd);

}  // namespace fileio

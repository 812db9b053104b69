#pragma once

// An open descriptor as the readers take a file, shared by the plain open and the read-ahead.

#include <atomic>
#include <memory>

#include "fileio/paged_file.h"

namespace fileio {

class OpenDescriptors;

// Takes `fd`, open for reading: a regular file becomes a PagedFile that closes it; anything
// else is closed and gives nullptr. Its reads are few and scattered, which the system is told
// (no read-ahead) at once; with `disk_seen`, only once a read of this or an earlier such file
// would have waited for the disk, which saves a call for each file of a library in memory.
// `counted`, where `fd` came from it, is told when the descriptor is closed.
std::unique_ptr<PagedFile> adopt_descriptor(int fd, std::atomic<bool>* disk_seen = nullptr,
                                            OpenDescriptors* counted = nullptr);

}  // namespace fileio

#pragma once

// Files read ahead of their reader through the kernel's io_uring: many opens and reads are
// in flight at once, which a disk that serves many requests together answers far sooner than
// one call after another.

#include <memory>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/warm_plan.h"

namespace fileio {

// The descriptors a ring holds besides its files in flight: the ring's and its wake-up's.
constexpr unsigned kRingOwnDescriptors = 2;

// A file system whose open_exclusive_read hands over `paths` in their order, each already
// open with its first and last runs read, and what `plan` names from its first run's bytes
// read too (through the page cache), keeping up to `depth` files in flight. Any other
// path, or a path out of turn, is opened as the system's file system opens it; so are
// whole-file reads and writes, and a file the ring could not open for want of descriptors (at
// its hand-over, when the reader's last file is closed). nullptr when the ring cannot be set up
// (an old kernel, a sandbox, io_uring disabled), or, with `decline_when_cached`, when the first
// files' pages were all in memory: there the ring's one thread is slower than readers on
// threads.
std::unique_ptr<FileSystem> read_ahead_through_ring(std::vector<std::string> paths, unsigned depth,
                                                    bool decline_when_cached,
                                                    WarmPlan plan = nullptr);

}  // namespace fileio

#pragma once

// The host's backend with the portable core linked in place of the DLL.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/warm_plan.h"
#include "host/backend.h"

namespace host {

// Sets up files read ahead through a ring, with what `plan` names of each read too; nullptr
// where it cannot be, or where it declines a warm cache when asked to.
using ReadAhead = std::function<std::unique_ptr<fileio::FileSystem>(
    const std::vector<std::string>& paths, unsigned depth, bool decline_when_cached,
    fileio::WarmPlan plan)>;

// The system's files, read ahead through io_uring where it can be set up.
std::unique_ptr<PluginBackend> MakeNativeBackend();

// Files are read through `files`, and ahead through `read_ahead` where one is given.
std::unique_ptr<PluginBackend> MakeNativeBackend(fileio::FileSystem& files,
                                                 ReadAhead read_ahead = nullptr);

}  // namespace host

#pragma once

// The audio files of a folder given on the command line.

#include <functional>
#include <string>
#include <vector>

#include "host/host_system.h"

namespace host {

// Gets a path that cannot be read and the system's reason (UTF-8).
using ReportUnreadable = std::function<void(const std::string& path, const std::string& reason)>;

// Adds the MP3 files of `folder` in name order (with `all_formats`, the files of every format
// full reading reads, by their usual extensions), subfolders in place when recursive; counts
// the other files in `passed_over`. False when the folder or one below it cannot be listed, or
// holds a name the system's paths cannot spell; each is given to `report`.
bool AddFolder(const std::string& folder, bool recursive, bool all_formats, HostSystem& system,
               const ReportUnreadable& report, std::vector<std::string>& files,
               std::size_t& passed_over);

}  // namespace host

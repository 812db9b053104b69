#pragma once

// Full reading for a plug-in that learns its settings from a file alone: a copy of the settings
// with it turned on.

#include <string>

#include "fileio/file_system.h"

namespace host {

// The settings the plug-in reads from `ini_path` ("" for none) with FullRead=1 in `section`, as
// a file's contents. A file it cannot read whole gives the stored defaults, as the plug-in then
// takes; so does one whose copy cannot be written exactly.
std::string SettingsWithFullRead(fileio::FileSystem& files, const std::string& ini_path,
                                 const std::string& section);

}  // namespace host

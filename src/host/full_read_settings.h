#pragma once

// The reading chosen on the command line, for a plug-in that learns its settings from a file
// alone: a copy of the settings with full reading turned on or off.

#include <string>

#include "fileio/file_system.h"

namespace host {

// The settings the plug-in reads from `ini_path` ("" for none) with FullRead=1 (or 0 where
// `full_read` is false) in `section`, as a file's contents. A file it cannot read whole gives
// the stored defaults, as the plug-in then takes; so does one whose copy cannot be written
// exactly.
std::string SettingsWithFullRead(fileio::FileSystem& files, const std::string& ini_path,
                                 const std::string& section, bool full_read = true);

}  // namespace host

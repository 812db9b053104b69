#pragma once

// What the plug-in passes over in silence about a settings file, so the tool can say it.

#include <string>
#include <vector>

#include "fileio/file_system.h"

namespace host {

enum class SettingsProblem {
  Missing,      // no such file: the stored defaults apply
  Unreadable,   // there, but not read: the stored defaults apply
  NoSection,    // the section holds no key
  Utf8Bom,      // the file starts with a UTF-8 byte-order mark
  NotShiftJis,  // bytes that are no Shift-JIS character
};

std::vector<SettingsProblem> CheckSettingsFile(fileio::FileSystem& files, const std::string& path,
                                               const std::string& section);

}  // namespace host

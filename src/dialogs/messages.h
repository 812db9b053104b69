#pragma once

#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "ini/ini_file.h"

namespace dialogs {

// "ファイル %s を作成できません" with the path, in Shift-JIS: the message of a settings file that
// cannot be written.
std::string CannotCreateFileMessage(std::string_view path);

// The settings file as it is now, for an OK handler to change and save: empty when there is
// none. A file that is there but cannot be read whole throws the message that says why, so
// the save stops before it could replace what it did not read.
ini::IniFile LoadSettingsFileForSave(fileio::FileSystem& files, std::string_view path);
// Writes it back; throws the message of a file that cannot be written.
void SaveSettingsFile(const ini::IniFile& file, fileio::FileSystem& files, std::string_view path);

}  // namespace dialogs

#pragma once

#include <string>
#include <string_view>

namespace mp3info {

// Folder + "\" + file name, without doubling a "\" that already ends the folder. A trailing
// 0x5C that is the second byte of a double-byte Shift-JIS character is not a "\". Natively the
// separator is "/" (fileio::FileSystem::separator), and only a "/" ends the folder.
std::string BuildFilePath(std::string_view folder, std::string_view file_name,
                          char separator = '\\');

}  // namespace mp3info

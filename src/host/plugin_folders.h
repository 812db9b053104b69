#pragma once

// Where tunlex.exe looks for mac_Tunlex.dll.

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The folders to look in, in order, each ending in "\": the program's own, then the one above
// it, so that a program in the package's tools folder uses the DLL the host uses. A root
// ("C:\", "\\server\share\", either behind "\\?\") has none above it. `program_path` is the
// program's full Windows path.
std::vector<std::wstring> PluginFolders(std::wstring_view program_path);

}  // namespace host

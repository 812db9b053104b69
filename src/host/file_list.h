#pragma once

// --files-from: a list of paths, one a line.

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The paths of a list: lines ended by LF or CR LF (the last one may have no end); empty lines
// are passed over.
std::vector<std::string> SplitFileList(std::string_view list);

// A list for Windows, whose paths are Shift-JIS: UTF-8 (with or without its byte-order mark)
// where the whole list is valid UTF-8, a character without a Shift-JIS form then "?"; else
// taken as Shift-JIS already.
std::string FileListAsSjis(std::string_view list);

}  // namespace host

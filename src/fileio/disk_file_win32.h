#pragma once

// Opening a disk file on Windows, shared by the plug-in's file layer and the reference host's
// check before a read.

#include <windows.h>

#include <string>

namespace fileio {

// Opens an existing disk file for reading with `share_mode`. INVALID_HANDLE_VALUE for anything
// else, a device above all: a name such as "aux.mp3" or "con.mp3" in any folder means a device,
// whose open or reads may wait for ever.
HANDLE open_disk_file_for_reading(const std::wstring& path, DWORD share_mode);

}  // namespace fileio

#pragma once

// The host's paths and folders on Windows: paths are Shift-JIS, as the plug-in takes them.

#include <optional>
#include <string>
#include <vector>

#include "host/host_system.h"

namespace host {

class WindowsSystem final : public HostSystem {
 public:
  std::string display_path(const std::string& path, bool utf8) const override;
  bool paths_are_sjis() const override { return true; }
  bool is_folder(const std::string& path) override;
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& path,
                                                      std::string& reason) override;
  std::optional<std::string> read_file_list(const std::string& path, std::string& reason) override;
};

// The system's text for an error code (a Win32 DWORD), without its line end and final full
// stop.
std::string SystemMessage(unsigned long error);

}  // namespace host

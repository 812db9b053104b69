#pragma once

// The host's paths and folders on a POSIX system: paths are the system's bytes, shown as they
// are.

#include <optional>
#include <string>
#include <vector>

#include "host/host_system.h"

namespace host {

class PosixSystem final : public HostSystem {
 public:
  std::string display_path(const std::string& path, bool utf8) const override;
  bool paths_are_sjis() const override { return false; }
  bool is_folder(const std::string& path) override;
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& path,
                                                      std::string& reason) override;
  std::optional<std::string> read_file_list(const std::string& path, std::string& reason) override;
};

}  // namespace host

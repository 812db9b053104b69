#pragma once

// What the host needs of the system beside the plug-in: how its paths are spelled and shown,
// and its folders. The Windows build's paths are Shift-JIS; the native build's the system's own.

#include <optional>
#include <string>
#include <vector>

namespace host {

struct FolderEntry {
  enum class Kind { File, Folder, Skipped /* a link to a folder, a device */ };
  std::string path;  // the folder's path joined with the name
  Kind kind = Kind::File;
  // False for a name the system's paths cannot spell; `path` is then the nearest spelling.
  bool usable = true;
};

// How paths are shown in messages and output. Called from reader threads too.
class PathDisplay {
 public:
  virtual ~PathDisplay() = default;
  // A path as it is printed.
  virtual std::string display_path(const std::string& path, bool utf8) const = 0;
  // Whether paths are Shift-JIS bytes (else the system's own, taken as UTF-8).
  virtual bool paths_are_sjis() const = 0;
};

class HostSystem : public PathDisplay {
 public:
  virtual bool is_folder(const std::string& path) = 0;
  // The entries of a folder in any order; nullopt, with the system's reason (UTF-8) in
  // `reason`, when it cannot be listed.
  virtual std::optional<std::vector<FolderEntry>> list_folder(const std::string& path,
                                                              std::string& reason) = 0;
  // The bytes of a list of paths, "-" for standard input, in the encoding of the system's
  // paths; nullopt, with the system's reason (UTF-8) in `reason`, when it cannot be read.
  virtual std::optional<std::string> read_file_list(const std::string& path,
                                                    std::string& reason) = 0;
};

}  // namespace host

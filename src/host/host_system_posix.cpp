#include "host/host_system_posix.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string PosixSystem::display_path(const std::string& path, bool) const { return path; }

bool PosixSystem::is_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::optional<std::vector<FolderEntry>> PosixSystem::list_folder(const std::string& path,
                                                                 std::string& reason) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(path, error);
  if (error) {
    reason = error.message();
    return std::nullopt;
  }
  const std::string prefix = path.ends_with('/') ? path : path + '/';
  std::vector<FolderEntry> entries;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    FolderEntry entry;
    entry.path = prefix + it->path().filename().string();
    // Links to files count as files; links to folders are not followed, so there is no loop.
    // The kinds come from the listing itself where it gives them: a stat per entry here would
    // read every file's inode on this thread, before any reader starts.
    std::error_code entry_error;
    const bool link = it->is_symlink(entry_error);
    const bool regular = it->is_regular_file(entry_error);
    // A link that leads nowhere (its target missing, or a loop) counts as a file too: reading
    // it fails and is reported, where passing it over would hide it.
    if (regular || (link && entry_error)) {
      entry.kind = FolderEntry::Kind::File;
    } else if (!link && it->is_directory(entry_error)) {
      entry.kind = FolderEntry::Kind::Folder;
    } else {
      entry.kind = FolderEntry::Kind::Skipped;
    }
    entries.push_back(std::move(entry));
  }
  if (error) {
    reason = error.message();
    return std::nullopt;
  }
  return entries;
}

}  // namespace host

#include "host/host_system_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

std::optional<std::string> PosixSystem::read_file_list(const std::string& path,
                                                       std::string& reason) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  std::string list;
  char buffer[65536];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::strerror(errno);
      if (!standard_input) ::close(fd);
      return std::nullopt;
    }
    list.append(buffer, static_cast<std::size_t>(got));
  }
  if (!standard_input) ::close(fd);
  return list;
}

}  // namespace host

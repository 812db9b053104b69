#include "host/folder_walk.h"

#include <algorithm>
#include <string_view>

#include "text/shift_jis.h"

namespace host {
namespace {

bool is_mp3_name(std::string_view path) {
  if (path.size() < 4) return false;
  // "." (0x2E) is never the second byte of a Shift-JIS character, so these are four characters.
  return text::fold_ascii_case(path.substr(path.size() - 4)) == ".mp3";
}

}  // namespace

bool AddFolder(const std::string& folder, bool recursive, HostSystem& system,
               const ReportUnreadable& report, std::vector<std::string>& files) {
  std::string reason;
  auto entries = system.list_folder(folder, reason);
  if (!entries) {
    report(folder, reason);
    return false;
  }
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
  bool all = true;
  for (const FolderEntry& entry : *entries) {
    const bool wanted = entry.kind == FolderEntry::Kind::File
                            ? is_mp3_name(entry.path)
                            : entry.kind == FolderEntry::Kind::Folder && recursive;
    if (!wanted) continue;
    if (!entry.usable) {
      report(entry.path, "the name cannot be written in Shift-JIS");
      all = false;
    } else if (entry.kind == FolderEntry::Kind::File) {
      files.push_back(entry.path);
    } else {
      all = AddFolder(entry.path, recursive, system, report, files) && all;
    }
  }
  return all;
}

}  // namespace host

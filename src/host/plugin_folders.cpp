#include "host/plugin_folders.h"

namespace host {
namespace {

constexpr std::wstring_view kLongPathPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";

// How much of the path is its root: the drive's "C:\" or a share's "\\server\share\".
std::size_t root_length(std::wstring_view path) {
  std::size_t at = 0;
  bool share = true;
  if (path.starts_with(kLongUncPrefix)) {
    at = kLongUncPrefix.size();
  } else if (path.starts_with(kLongPathPrefix)) {
    at = kLongPathPrefix.size();
    share = false;
  } else if (path.starts_with(kUncPrefix)) {
    at = kUncPrefix.size();
  } else {
    share = false;
  }
  if (!share) {
    const bool drive = path.size() >= at + 3 && path[at + 1] == L':' && path[at + 2] == L'\\';
    return drive ? at + 3 : at;
  }
  for (int part = 0; part < 2; ++part) {  // the server, then the share
    const auto slash = path.find(L'\\', at);
    if (slash == std::wstring_view::npos) return path.size();
    at = slash + 1;
  }
  return at;
}

// The path up to and including its last "\" before `end`; empty when there is none.
std::wstring_view folder_before(std::wstring_view path, std::size_t end) {
  const auto slash = path.substr(0, end).find_last_of(L'\\');
  return slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash + 1);
}

}  // namespace

std::vector<std::wstring> PluginFolders(std::wstring_view program_path) {
  const std::wstring_view own = folder_before(program_path, program_path.size());
  if (own.empty()) return {};
  std::vector<std::wstring> folders{std::wstring(own)};
  const std::size_t root = root_length(program_path);
  if (own.size() > root) {
    const std::wstring_view above = folder_before(own, own.size() - 1);
    if (above.size() >= root) folders.emplace_back(above);
  }
  return folders;
}

}  // namespace host

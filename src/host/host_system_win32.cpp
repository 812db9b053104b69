/*
 * Gives the host Windows access through Shift-JIS paths. Each path is converted exactly to UTF-16
 * before a wide Win32 call, and a path with no exact conversion is refused with a reason rather
 * than approximated. A folder listing turns each found name back into Shift-JIS, marks names with
 * no exact spelling as unusable, and sorts entries by their find-data attributes without following
 * folder reparse points. Failures carry the system's message text from SystemMessage, and the file
 * list is passed through FileListAsSjis before it is returned.
 */
#include "host/host_system_win32.h"

#include <windows.h>

#include <cwctype>

#include "host/file_list.h"
#include "text/shift_jis.h"
#include "text/wide.h"

namespace host {
namespace {

// The attributes of a Shift-JIS path; INVALID_FILE_ATTRIBUTES when it cannot be had.
DWORD attributes_of(const std::string& path) {
  const auto wide = text::sjis_to_wide_exact(path);
  return wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
  // through the pointer argument, hence the cast of &buffer; that memory is released with
  // LocalFree.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (iswspace(text.back()) || text.back() == L'.')) text.pop_back();
  // A code the system has no text for is shown by number, as "error 1234".
  if (text.empty()) return "error " + std::to_string(error);
  return text::wide_to_utf8(text);
}

std::string WindowsSystem::display_path(const std::string& path, bool utf8) const {
  // The path is converted only for UTF-8 output; otherwise its Shift-JIS bytes are printed
  // unchanged.
  return utf8 ? text::sjis_to_utf8(path) : path;
}

bool WindowsSystem::is_folder(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::vector<FolderEntry>> WindowsSystem::list_folder(const std::string& path,
                                                                   std::string& reason) {
  const auto folder = text::sjis_to_wide_exact(path);
  if (!folder) {
    reason = "the name cannot be written in Shift-JIS";
    return std::nullopt;
  }
  // "C:" is the drive's current folder: nothing goes between it and a name.
  const bool joined_as_is = path.empty() || path.back() == '/' || path.back() == ':' ||
                            text::ends_with_single_byte_backslash(path);
  const std::string prefix = joined_as_is ? path : path + '\\';
  // "C:\Music" gives the prefix "C:\Music\" and the pattern L"C:\Music\*"; "D:" gives "D:" and
  // L"D:*".
  const std::wstring pattern = *folder + (joined_as_is ? L"*" : L"\\*");
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An empty folder has no entries, not even "." at a drive's root.
    if (error == ERROR_FILE_NOT_FOUND && is_folder(path)) {
      return std::vector<FolderEntry>{};
    }
    reason = SystemMessage(error);
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  do {
    const std::wstring_view name = found.cFileName;
    // Skipping these keeps a caller that descends into folders from looping back.
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    const auto sjis = text::wide_to_sjis_exact(name);
    entry.usable = sjis.has_value();
    // A name with no exact spelling still gets a best-fit path, so it can be reported.
    entry.path = prefix + (sjis ? *sjis : text::wide_to_sjis_best(name));
    const DWORD attributes = found.dwFileAttributes;
    // Anything that is not a folder counts as a file, links to files included.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      entry.kind = FolderEntry::Kind::File;
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // Links and junctions to folders are not followed, so there is no loop.
      entry.kind = FolderEntry::Kind::Skipped;
    } else {
      entry.kind = FolderEntry::Kind::Folder;
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find, &found));
  // The error is read before FindClose can replace it; any code but ERROR_NO_MORE_FILES fails the
  // whole listing, dropping the entries already gathered.
  const DWORD error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    reason = SystemMessage(error);
    return std::nullopt;
  }
  return entries;
}

std::optional<std::string> WindowsSystem::read_file_list(const std::string& path,
                                                         std::string& reason) {
  const bool standard_input = path == "-";
  // Standard input's handle is taken first and is replaced by the opened file for any other path.
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (!standard_input) {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide) {
      reason = "the name cannot be written in Shift-JIS";
      return std::nullopt;
    }
    // FILE_SHARE_WRITE lets the list be read while another process still holds it open for
    // writing.
    handle = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    reason = SystemMessage(GetLastError());
    return std::nullopt;
  }
  std::string list;
  char buffer[65536];
  DWORD got = 0;
  DWORD error = ERROR_SUCCESS;
  while (true) {
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      error = GetLastError();
      break;
    }
    // A successful read of zero bytes is the end of the file.
    if (got == 0) break;
    list.append(buffer, got);
  }
  // Standard input is not owned here, so it stays open.
  if (!standard_input) CloseHandle(handle);
  // A pipe whose writer has gone is the list's end.
  if (error != ERROR_SUCCESS && error != ERROR_BROKEN_PIPE) {
    reason = SystemMessage(error);
    return std::nullopt;
  }
  return FileListAsSjis(list);
}

}  // namespace host

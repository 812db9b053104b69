#include <windows.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "fileio/disk_file_win32.h"
#include "fileio/file_system.h"
#include "fileio/paged_file.h"
#include "text/wide.h"

namespace fileio {
namespace {

class Win32File final : public RandomAccessFile {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { CloseHandle(handle_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < size) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, bytes + done, chunk, &got, &at) || got == 0) break;
      done += got;
    }
    return done;
  }

  // A device or a pipe may make a read wait for ever.
  bool is_disk_file() const { return GetFileType(handle_) == FILE_TYPE_DISK; }

  // Asked for by more than one reader of the same file: one system call is enough.
  std::optional<std::uint64_t> size() override {
    if (!size_) {
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(handle_, &size)) return std::nullopt;
      size_ = static_cast<std::uint64_t>(size.QuadPart);
    }
    return size_;
  }

 private:
  HANDLE handle_;
  std::optional<std::uint64_t> size_;
};

// Attributes a replaced file keeps; the read-only one refuses the save instead.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Reads a disk file to its end, refusing more than `max_size` bytes; a device is not a file.
WholeFile read_open_file(Win32File& file, std::uint64_t max_size) {
  if (!file.is_disk_file()) return {ReadStatus::Unreadable, {}};
  const auto size = file.size();
  if (!size) return {ReadStatus::Unreadable, {}};
  if (*size > max_size) return {ReadStatus::TooLarge, {}};
  WholeFile whole{ReadStatus::Read, std::string(static_cast<std::size_t>(*size), '\0')};
  if (file.read_at(0, whole.contents.data(), whole.contents.size()) != whole.contents.size()) {
    return {ReadStatus::Unreadable, {}};
  }
  return whole;
}

// The path of the file that `path` leads to through symbolic links and junctions, so a save
// replaces the target and keeps the link; `path` itself when it cannot be followed.
std::wstring final_path(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                           VOLUME_NAME_DOS);
  if (length >= final.size()) {
    final.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                       VOLUME_NAME_DOS);
  }
  CloseHandle(handle);
  if (length == 0 || length >= final.size()) return path;
  final.resize(length);
  return final;
}

// Creates a new file beside `target` under a name of its own (a random part, never an existing
// file), so nothing but what the save created is ever written, moved or deleted.
HANDLE create_temp_beside(const std::wstring& target, DWORD attributes, std::wstring& temp) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    wchar_t part[16];
    std::swprintf(part, std::size(part), L".%08x.tmp", static_cast<unsigned>(random()));
    temp = target + part;
    const HANDLE handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

// Whether `path` names something in the device namespace ("\\.\..."), spelled so or implied by
// a reserved name: Windows makes "C:\music\con.mp3" the console.
bool names_a_device(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  full.resize(written < length ? written : 0);
  return full.starts_with(L"\\\\.\\");
}

class Win32FileSystem final : public FileSystem {
 public:
  std::unique_ptr<RandomAccessFile> open_exclusive_read(std::string_view path) override {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide || wide->empty()) return nullptr;
    // Share mode 0: no other process may open the file while it is read.
    const HANDLE handle = open_disk_file_for_reading(*wide, 0);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<PagedFile>(std::make_unique<Win32File>(handle));
  }

  WholeFile read_whole_file(std::string_view path, std::uint64_t max_size) override {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide || wide->empty() || names_a_device(*wide)) return {ReadStatus::Unreadable, {}};
    const HANDLE handle =
        CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // Only absence reads as nothing: a file held by another program is there all the same.
      const DWORD error = GetLastError();
      return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                  ? ReadStatus::Missing
                  : ReadStatus::Unreadable,
              {}};
    }
    Win32File file(handle);
    return read_open_file(file, max_size);
  }

  bool replace_file(std::string_view path, std::string_view contents) override {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide || wide->empty()) return false;
    if (names_a_device(*wide)) return false;
    const std::wstring target = final_path(*wide);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
      return false;
    }
    const DWORD kept = existed ? attributes & kKeptAttributes : 0;

    std::wstring temp;
    const HANDLE handle = create_temp_beside(target, kept, temp);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    std::size_t done = 0;
    while (written && done < contents.size()) {
      const DWORD chunk =
          static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 30));
      DWORD put = 0;
      written = WriteFile(handle, contents.data() + done, chunk, &put, nullptr) && put == chunk;
      done += put;
    }
    written = FlushFileBuffers(handle) && written;
    written = CloseHandle(handle) && written;
    if (!written || !MoveFileExW(temp.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteFileW(temp.c_str());  // ours: created new above
      return false;
    }
    if (kept) SetFileAttributesW(target.c_str(), kept);
    return true;
  }
};

}  // namespace

HANDLE open_disk_file_for_reading(const std::wstring& path, DWORD share_mode) {
  if (names_a_device(path)) return INVALID_HANDLE_VALUE;
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, share_mode, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // A pipe or a character device that got through: its reads may wait for ever.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

FileSystem& system_file_system() {
  static Win32FileSystem instance;
  return instance;
}

}  // namespace fileio

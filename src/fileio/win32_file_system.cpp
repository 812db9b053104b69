/*
 * Gives the program its Windows file system. Paths arrive in Shift JIS and must convert exactly to
 * wide strings, or the call fails. Exclusive opens go through OpenDiskFileForReading, which
 * refuses device names and anything that is not a disk file; Win32File then reads at offsets and
 * caches the file size. Whole-file reads share the file with other readers and writers.
 * replace_file writes a sibling temporary file, flushes it and moves it over the target.
 */
#include <windows.h>

#include <string>

#include "fileio/file_system.h"
#include "fileio/win32_disk_file.h"
#include "text/wide.h"

namespace fileio {
namespace {

class Win32File final : public RandomAccessFile {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { CloseHandle(handle_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  // Reads with positioned ReadFile calls, the OVERLAPPED carrying the 64-bit offset split into low
  // and high halves; both opens here pass FILE_ATTRIBUTE_NORMAL without FILE_FLAG_OVERLAPPED, so
  // each call completes before returning. The loop runs until size bytes are in and returns fewer
  // when a call fails or finds end of file.
  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < size) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      // Caps each call at 2^30 bytes so the count fits the DWORD ReadFile takes; a 3 GiB read
      // takes three calls.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD got = 0;
      // got == 0 marks end of file; without that check the loop would keep asking past the file's
      // end.
      if (!ReadFile(handle_, bytes + done, chunk, &got, &at) || got == 0) break;
      done += got;
    }
    return done;
  }

  // Asked for by more than one reader of the same file: one system call is enough.
  std::optional<std::uint64_t> size() override {
    if (!size_) {
      LARGE_INTEGER size{};
      // A failed query is not cached, so the next call asks the system again.
      if (!GetFileSizeEx(handle_, &size)) return std::nullopt;
      size_ = static_cast<std::uint64_t>(size.QuadPart);
    }
    return size_;
  }

 private:
  HANDLE handle_;
  std::optional<std::uint64_t> size_;
};

class Win32FileSystem final : public FileSystem {
 public:
  std::unique_ptr<RandomAccessFile> open_exclusive_read(std::string_view path) override {
    const auto wide = text::sjis_to_wide_exact(path);
    // A path that does not convert exactly from Shift JIS, or converts to nothing, opens nothing.
    if (!wide || wide->empty()) return nullptr;
    // Share mode 0: no other process may open the file while it is read.
    const HANDLE handle = OpenDiskFileForReading(*wide, 0);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32File>(handle);
  }

  std::optional<std::string> read_whole_file(std::string_view path) override {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide || wide->empty()) return std::nullopt;
    // Unlike open_exclusive_read, this open lets others read and write the file meanwhile and
    // skips the device check.
    const HANDLE handle =
        CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    Win32File file(handle);
    const auto size = file.size();
    if (!size) return std::nullopt;
    std::string contents(static_cast<std::size_t>(*size), '\0');
    // Shrinks to what was actually read, so a short read gives shorter contents rather than
    // trailing zeros.
    contents.resize(file.read_at(0, contents.data(), contents.size()));
    return contents;
  }

  bool replace_file(std::string_view path, std::string_view contents) override {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide || wide->empty()) return false;
    // Writes to a sibling named with ".tmp~" appended, so the target keeps its old contents until
    // the move; CREATE_ALWAYS truncates a leftover temporary.
    const std::wstring temp = *wide + L".tmp~";
    const HANDLE handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    std::size_t done = 0;
    while (written && done < contents.size()) {
      const DWORD chunk =
          static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 30));
      DWORD put = 0;
      // A short write counts as failure and ends the loop.
      written = WriteFile(handle, contents.data() + done, chunk, &put, nullptr) && put == chunk;
      done += put;
    }
    // Flushes before the rename so the contents reach disk before the temporary takes the target's
    // name.
    written = written && FlushFileBuffers(handle);
    CloseHandle(handle);
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target, and MOVEFILE_WRITE_THROUGH
    // returns only once the move is on disk; on any failure the temporary is deleted and the
    // target is left as it was.
    if (!written || !MoveFileExW(temp.c_str(), wide->c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteFileW(temp.c_str());
      return false;
    }
    return true;
  }
};

// Whether `path` names something in the device namespace ("\\.\..."), spelled so or implied by
// a reserved name: Windows makes "C:\music\con.mp3" the console.
bool names_a_device(const std::wstring& path) {
  // Called with no buffer, this returns the size needed including the terminator; zero means the
  // path cannot be resolved, taken as no device.
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  // On success the second call returns the length without the terminator, less than the buffer;
  // any other result empties the string, so the path counts as no device.
  full.resize(written < length ? written : 0);
  return full.starts_with(L"\\\\.\\");
}

}  // namespace

HANDLE OpenDiskFileForReading(const std::wstring& path, DWORD share_mode) {
  // Refuses device paths before opening them, then closes and refuses any handle that is not a
  // disk file.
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
  // One instance for the whole program, built on first call; it holds no state of its own.
  static Win32FileSystem instance;
  return instance;
}

}  // namespace fileio

#pragma once

// The one seam between the core and the operating system's files. The core reads MP3 files
// and the settings file only through it, so tests can count and fail its calls.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fileio {

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  // Reads up to `size` bytes at `offset`; returns how many were read. A read past the end or
  // a failed read gives fewer bytes (possibly 0), never an exception.
  virtual std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) = 0;
  // nullopt when the size cannot be had.
  virtual std::optional<std::uint64_t> size() = 0;
};

// What a whole-file read found. Only a file that is not there reads as nothing: any other
// failure must stop a caller that would write the file back.
enum class ReadStatus { Read, Missing, Unreadable, TooLarge };

struct WholeFile {
  ReadStatus status = ReadStatus::Missing;
  std::string contents;  // the file's bytes when `status` is Read
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading and admits no other opener while it is open
  // (Windows share mode 0). `path` is Shift-JIS on Windows, the system's own bytes natively.
  // nullptr when it cannot be opened.
  virtual std::unique_ptr<RandomAccessFile> open_exclusive_read(std::string_view path) = 0;
  // What joins a folder and a file name: "\" in the host's Windows form; "/" natively, where a
  // "\" is a byte of a name like any other.
  virtual char separator() const { return '\\'; }
  // The whole disk file, shared with other readers and writers. Missing only when the file or
  // its folder is not there; TooLarge, without reading, when it holds more than `max_size`.
  virtual WholeFile read_whole_file(std::string_view path, std::uint64_t max_size) = 0;
  // Writes `contents` to a new temporary file of its own beside the file that `path` leads to
  // (through links), flushes it and moves it in place with the old file's attributes, so the
  // old file stays whole when anything fails. A read-only file is refused. False on failure.
  virtual bool replace_file(std::string_view path, std::string_view contents) = 0;
};

// The platform's own: Win32 handles on Windows, POSIX descriptors elsewhere.
FileSystem& system_file_system();

}  // namespace fileio

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace mp3info {

// The bytes a window holds at most; a read of small headers one after another costs one read
// of the file while they lie within it.
constexpr std::size_t kXiphWindowSize = 4 * 1024;

// A file seen through one bounded window, read again wherever a reader moves outside it.
class FileWindow {
 public:
  explicit FileWindow(fileio::RandomAccessFile& file);

  // The file's size; a far offset when the file cannot tell it.
  std::uint64_t file_size() const { return file_size_; }
  bool size_known() const { return size_known_; }

  // Up to `count` bytes (at most kXiphWindowSize) at `offset`; fewer where the file ends. A new
  // window is read only as far as `read_ahead` bytes (at least `count`), so a walk that only
  // looks at headers far apart does not read what lies between them.
  std::string_view bytes(std::uint64_t offset, std::size_t count,
                         std::size_t read_ahead = kXiphWindowSize);

  // Appends up to `count` bytes at `offset` to `out`, a long run in one read of its own; how
  // many it appended.
  std::size_t append(std::uint64_t offset, std::size_t count, std::string& out);

  // Reads up to `count` bytes at `offset` into `buffer`, past the window; how many.
  std::size_t read_direct(std::uint64_t offset, char* buffer, std::size_t count);

  // Whether a read gave fewer bytes than the file's size promised: what was read after it may
  // be of another file than the one the rest was, so no fact measured from it is shown.
  bool came_short() const { return came_short_; }

 private:
  fileio::RandomAccessFile& file_;
  std::uint64_t file_size_;
  bool size_known_;
  bool came_short_ = false;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

}  // namespace mp3info

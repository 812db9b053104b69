#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace mp3info {

// An ASF header is read through a window of this many bytes: one read holds the whole header
// of a file without a picture.
constexpr std::size_t kAsfWindowSize = 8 * 1024;
// All reads of one file together, whatever its objects claim: a few windows and long texts.
constexpr std::uint64_t kAsfReadBudget = 256 * 1024;

// The bytes of a file from its start up to an end, seen through a bounded window that is read
// again wherever the walk moves outside it. A read that comes short moves the end to where it
// stopped; so does the end of the budget.
class HeaderWindow {
 public:
  HeaderWindow(fileio::RandomAccessFile& file, std::uint64_t end);

  std::uint64_t end() const { return end_; }
  // Moves the end closer, never further.
  void limit(std::uint64_t end);

  // Exactly `count` bytes (at most kAsfWindowSize) at `position`, or nothing where they are not
  // all there.
  std::string_view bytes(std::uint64_t position, std::size_t count);
  // Up to `count` bytes at `position`, of any length the budget allows.
  std::string text_bytes(std::uint64_t position, std::size_t count);

 private:
  std::size_t read(std::uint64_t position, char* buffer, std::size_t count);

  fileio::RandomAccessFile& file_;
  std::uint64_t end_;
  std::uint64_t spent_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

}  // namespace mp3info

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace mp3info {

// The bytes of an MP4 file as the box walk asks for them: one block held, so the headers of
// neighbouring boxes cost one read, and a box far away (a moov after a large mdat) costs a
// seek, never a read of what lies between.
class Mp4Source {
 public:
  static constexpr std::size_t kBlockSize = 4096;

  explicit Mp4Source(fileio::RandomAccessFile& file);

  // Where the file ends; the largest offset when its size cannot be had, so reads find the end.
  std::uint64_t end() const { return end_; }

  // Up to `count` bytes at `offset`, fewer where the file ends; valid until the next call.
  std::string_view bytes(std::uint64_t offset, std::size_t count);

 private:
  fileio::RandomAccessFile& file_;
  std::uint64_t end_;
  std::string block_;
  std::uint64_t block_start_ = 0;
  std::size_t block_length_ = 0;
};

}  // namespace mp3info

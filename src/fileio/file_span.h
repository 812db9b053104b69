#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fileio/file_system.h"

namespace fileio {

// `size` bytes of a file from `offset`, seen as a file of their own: a reader of a format held
// inside another (an ID3v2 tag in a chunk, a stream after a leading tag) reads from 0 and never
// past the span's end.
class FileSpan final : public RandomAccessFile {
 public:
  FileSpan(RandomAccessFile& file, std::uint64_t offset, std::uint64_t size)
      : file_(file), offset_(offset), size_(size) {}

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (offset >= size_) return 0;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
    return file_.read_at(offset_ + offset, buffer, count);
  }
  std::optional<std::uint64_t> size() override { return size_; }

 private:
  RandomAccessFile& file_;
  std::uint64_t offset_;
  std::uint64_t size_;
};

}  // namespace fileio

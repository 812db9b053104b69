#pragma once

// A file of given bytes in memory for the readers' tests: its size told truly, as some other
// claim, or not at all, and what is asked of it counted.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fileio/file_system.h"

namespace fixtures {

class BytesFile final : public fileio::RandomAccessFile {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}
  // `claimed_size`: what size() says (nullopt: it cannot be had); reads still end with the bytes.
  BytesFile(std::string bytes, std::optional<std::uint64_t> claimed_size)
      : bytes_(std::move(bytes)), size_(claimed_size) {}

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    ++reads;
    largest_request = std::max(largest_request, size);
    if (offset >= bytes_.size()) return 0;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    std::memcpy(buffer, bytes_.data() + offset, count);
    bytes_read += count;
    return count;
  }
  std::optional<std::uint64_t> size() override { return size_; }

  int reads = 0;
  std::uint64_t bytes_read = 0;
  std::size_t largest_request = 0;

 private:
  std::string bytes_;
  std::optional<std::uint64_t> size_;
};

}  // namespace fixtures

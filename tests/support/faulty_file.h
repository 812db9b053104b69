#pragma once

// A file of given bytes in memory whose reads fail at one chosen call: the fault a disk, a
// network share or a file cut while it is read gives a reader.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fileio/file_system.h"

namespace fixtures {

enum class ReadFault : std::uint8_t {
  None,
  CutShort,  // the call gives half of what it would, at least one byte fewer
  Fails,     // the call gives nothing
};

class FaultyFile final : public fileio::RandomAccessFile {
 public:
  // Call number `fault_at` (from 0) of read_at meets `fault`; the others read truly.
  FaultyFile(std::string bytes, ReadFault fault = ReadFault::None, int fault_at = -1)
      : bytes_(std::move(bytes)), fault_(fault), fault_at_(fault_at) {}

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    const int call = reads++;
    if (offset >= bytes_.size()) return 0;
    auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    if (call == fault_at_) {
      if (fault_ == ReadFault::Fails) return 0;
      if (fault_ == ReadFault::CutShort) count /= 2;
    }
    std::memcpy(buffer, bytes_.data() + offset, count);
    return count;
  }
  std::optional<std::uint64_t> size() override { return bytes_.size(); }

  int reads = 0;

 private:
  std::string bytes_;
  ReadFault fault_;
  int fault_at_;
};

}  // namespace fixtures

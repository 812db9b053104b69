/*
 * Holds one block of the file, rereading from the requested offset whenever a request is not
 * wholly inside it.
 */
#include "mp3info/mp4/mp4_source.h"

#include <algorithm>
#include <limits>

namespace mp3info {

Mp4Source::Mp4Source(fileio::RandomAccessFile& file)
    : file_(file), end_(file.size().value_or(std::numeric_limits<std::uint64_t>::max())) {}

std::string_view Mp4Source::bytes(std::uint64_t offset, std::size_t count) {
  if (offset >= end_) return {};
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - offset));
  const bool held =
      !block_.empty() && offset >= block_start_ && offset - block_start_ + count <= block_length_;
  if (!held) {
    // The block is at least kBlockSize and grows to fit a larger request in one read.
    block_.resize(std::max(count, kBlockSize));
    block_start_ = offset;
    block_length_ = file_.read_at(offset, block_.data(), block_.size());
  }
  const auto skip = static_cast<std::size_t>(offset - block_start_);
  // A short read yields fewer bytes.
  return std::string_view(block_).substr(skip, std::min(count, block_length_ - skip));
}

}  // namespace mp3info

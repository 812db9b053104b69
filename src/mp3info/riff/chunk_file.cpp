/*
 * Serves chunk walks from a head of the file that the constructor reads once. Bytes beyond the
 * head are read into a second buffer on each call, and chunk headers are parsed from these views.
 */
#include "mp3info/riff/chunk_file.h"

#include <algorithm>
#include <limits>

#include "mp3info/common/byte_order.h"

namespace mp3info {

ChunkFile::ChunkFile(fileio::RandomAccessFile& file)
    : file_(file),
      end_(file.size().value_or(std::numeric_limits<std::uint64_t>::max())),
      head_(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkHeadSize, end_)), '\0') {
  const std::size_t wanted = head_.size();
  // The head shrinks to what was actually read, so a short read never serves the zero fill as
  // data.
  head_.resize(file_.read_at(0, head_.data(), wanted));
  // A file of unknown size that ends within the head ends there for the walks.
  if (!file.size() && head_.size() < wanted) end_ = head_.size();
}

std::string_view ChunkFile::bytes(std::uint64_t offset, std::size_t count) {
  if (offset >= end_) return {};
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - offset));
  // Only a span lying wholly inside the head is served from it; a span that crosses the head's end
  // is read anew.
  if (offset + count <= head_.size()) {
    return std::string_view(head_).substr(static_cast<std::size_t>(offset), count);
  }
  other_.resize(count);
  other_.resize(file_.read_at(offset, other_.data(), count));
  return other_;
}

std::uint64_t Chunk::stored_size(std::uint64_t end) const {
  // The stated size is clamped to the bytes before end; data starting at or past end gives 0.
  return DataOffset >= end ? 0 : std::min(Size, end - DataOffset);
}

std::optional<Chunk> ReadChunkHeader(ChunkFile& file, std::uint64_t offset, std::uint64_t end,
                                     Endian order) {
  // Testing offset > end first keeps end - offset from wrapping around.
  if (offset > end || end - offset < kChunkHeaderSize) return std::nullopt;
  const std::string_view header = file.bytes(offset, kChunkHeaderSize);
  if (header.size() < kChunkHeaderSize) return std::nullopt;
  const std::string_view size = header.substr(4);
  // For a header at 12 that states size 18, DataOffset is 20 and the next chunk starts at 38.
  return Chunk{.Id = std::string(header.substr(0, 4)),
               .DataOffset = offset + kChunkHeaderSize,
               .Size = order == Endian::Little ? ReadLe32(size) : ReadBe32(size)};
}

}  // namespace mp3info

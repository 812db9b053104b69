#pragma once

// Chunked containers (RIFF, IFF, DSF) read through one cache of the file's first bytes, where
// their headers nearly always sit: most files cost one read besides a tag at the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace mp3info {

// The file's first bytes kept; enough for the headers and the texts common writers put first.
constexpr std::size_t kChunkHeadSize = 4096;

class ChunkFile {
 public:
  explicit ChunkFile(fileio::RandomAccessFile& file);

  fileio::RandomAccessFile& file() { return file_; }
  // The end of the file; where its size cannot be had, the most a 64-bit offset holds, so that
  // reads end the walks.
  std::uint64_t end() const { return end_; }

  // Up to `count` bytes at `offset`: fewer where the file ends. Bytes outside the head are read
  // for each call, and their view holds until the next.
  std::string_view bytes(std::uint64_t offset, std::size_t count);

 private:
  fileio::RandomAccessFile& file_;
  std::uint64_t end_;
  std::string head_;
  std::string other_;
};

enum class Endian : std::uint8_t { Little, Big };

// A chunk's header: four identifier bytes and a 32-bit size of the data that follows.
constexpr std::uint64_t kChunkHeaderSize = 8;

struct Chunk {
  std::string Id;
  std::uint64_t DataOffset = 0;
  // As the header states it; the data the file holds may be less.
  std::uint64_t Size = 0;

  // Where the next chunk starts: the data is padded to an even size.
  std::uint64_t next_offset() const { return DataOffset + Size + (Size & 1); }
  // The data bytes there before `end`.
  std::uint64_t stored_size(std::uint64_t end) const;
};

// The header at `offset`; nullopt where a whole one does not fit before `end`.
std::optional<Chunk> ReadChunkHeader(ChunkFile& file, std::uint64_t offset, std::uint64_t end,
                                     Endian order);

// A walk over a container's chunks ends after this many, whatever the sizes claim.
constexpr int kMaxChunks = 64;

}  // namespace mp3info

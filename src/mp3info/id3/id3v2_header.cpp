/*
 * Parses the 10-byte ID3v2 header from memory or a file, and works out where frames start and how
 * much of a body a file holds.
 */
#include "mp3info/id3/id3v2_header.h"

#include <algorithm>
#include <array>

#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

constexpr std::size_t kVersionAt = 3;
constexpr std::size_t kFlagsAt = 5;
constexpr std::size_t kSizeAt = 6;

}  // namespace

std::uint64_t Id3v2Header::stored_body_size(std::optional<std::uint64_t> file_size) const {
  if (!file_size) return BodySize;
  // Example: a claim of 5000 in a 1010-byte file gives 1000; a file of 10 bytes or fewer gives 0.
  return std::min(BodySize, *file_size > kId3v2HeaderSize ? *file_size - kId3v2HeaderSize : 0);
}

std::optional<Id3v2Header> ParseId3v2Header(std::string_view first_bytes) {
  if (!first_bytes.starts_with("ID3")) return std::nullopt;
  // Zero-filled so a short input leaves missing header bytes at zero.
  std::array<char, kId3v2HeaderSize> bytes{};
  first_bytes.copy(bytes.data(), bytes.size());
  Id3v2Header header;
  header.MajorVersion = static_cast<unsigned char>(bytes[kVersionAt]);
  header.Flags = static_cast<std::uint8_t>(bytes[kFlagsAt]);
  header.BodySize = ReadUnmaskedSynchsafe32(std::string_view(bytes.data() + kSizeAt, 4));
  return header;
}

std::optional<Id3v2Header> ReadId3v2Header(fileio::RandomAccessFile& file, std::uint64_t offset) {
  std::array<char, kId3v2HeaderSize> bytes{};
  const std::size_t got = file.read_at(offset, bytes.data(), bytes.size());
  return ParseId3v2Header(std::string_view(bytes.data(), got));
}

std::uint64_t ExtendedHeaderEnd(int major_version, std::string_view size_bytes) {
  // 2.3's size excludes its own four bytes, so they are added back.
  if (major_version == 3) return 4 + std::uint64_t{ReadBe32(size_bytes)};
  return ReadSynchsafe32(size_bytes);
}

}  // namespace mp3info

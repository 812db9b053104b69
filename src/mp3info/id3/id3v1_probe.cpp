/*
 * Tests for an ID3v1 tag ending at a chosen offset, reading only its three-byte marker.
 */
#include "mp3info/id3/id3v1_probe.h"

#include <array>

namespace mp3info {

bool Id3v1TagEndsAt(fileio::RandomAccessFile& file, std::uint64_t end) {
  std::array<char, 3> magic{};
  const std::size_t got = file.read_at(end - kId3v1TagSize, magic.data(), magic.size());
  // A short read fails the test.
  return IsId3v1Tag(std::string_view(magic.data(), got));
}

}  // namespace mp3info

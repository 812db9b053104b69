/*
 * Finds how far an Ogg stream plays from the granule position of its last valid page near the
 * file's end. LastGranule first reads a short tail. If no page qualifies, it reads only the bytes
 * before that tail, up to the largest possible page, and searches the joined buffer. A candidate
 * counts only when it is whole, has the stream's serial, has a set granule and has a matching CRC.
 */
#include "mp3info/xiph/ogg_last_page.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "mp3info/common/byte_order.h"
#include "mp3info/xiph/ogg_packets.h"

namespace mp3info {
namespace {

// Most last pages are a few KiB: this tail finds them in one short read.
constexpr std::size_t kShortTail = 16 * 1024;
// 27 + 255 + 255 * 255 = 65307 bytes: a header, a full segment table and 255 full segments.
constexpr std::size_t kLargestPage = kOggHeaderSize + kOggMaxSegments + kOggMaxSegments * 255;
constexpr std::size_t kChecksumAt = 22;
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

// The table is a CRC-32 driven most significant bit first with polynomial 0x04C11DB7 and no
// reflection. Entry i is the remainder of byte i shifted to the top.
constexpr std::array<std::uint32_t, 256> make_checksum_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i << 24;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 0x80000000u) != 0 ? value << 1 ^ 0x04C11DB7u : value << 1;
    }
    table[i] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kChecksumTable = make_checksum_table();

std::uint64_t read_le64(std::string_view bytes) {
  return std::uint64_t{ReadLe32(bytes.substr(4))} << 32 | ReadLe32(bytes);
}

// The granule of the last good page wholly within `tail`.
std::optional<std::uint64_t> last_granule_in(std::string_view tail, std::uint32_t serial) {
  // Candidates are scanned from the last "OggS" backwards. A capture pattern met inside page data
  // fails the later size, serial or checksum tests.
  for (std::size_t at = tail.rfind("OggS"); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : tail.rfind("OggS", at - 1)) {
    const std::string_view page = tail.substr(at);
    if (page.size() < kOggHeaderSize || page[4] != 0) continue;
    const std::size_t segments = static_cast<unsigned char>(page[26]);
    if (page.size() < kOggHeaderSize + segments) continue;
    // For example, lacing values 255 and 10 give a page of 27 + 2 + 265 = 294 bytes.
    std::size_t size = kOggHeaderSize + segments;
    for (std::size_t i = 0; i < segments; ++i) {
      size += static_cast<unsigned char>(page[kOggHeaderSize + i]);
    }
    if (page.size() < size || ReadLe32(page.substr(14)) != serial) continue;
    const std::uint64_t granule = read_le64(page.substr(6));
    // All ones marks a page on which no packet ends.
    if (granule == kNoGranule) continue;
    if (OggPageChecksum(page.substr(0, size)) != ReadLe32(page.substr(kChecksumAt))) continue;
    return granule;
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t OggPageChecksum(std::string_view page) {
  // Starts from 0 with no final inversion. The checksum field is read as zeros, so a page can be
  // checked in place.
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const bool in_field = i >= kChecksumAt && i < kChecksumAt + 4;
    const auto byte = in_field ? 0u : std::uint32_t{static_cast<unsigned char>(page[i])};
    crc = crc << 8 ^ kChecksumTable[(crc >> 24 ^ byte) & 0xFF];
  }
  return crc;
}

std::optional<std::uint64_t> LastGranule(FileWindow& file, std::uint32_t serial,
                                         std::uint64_t not_before) {
  const std::uint64_t file_size = file.file_size();
  if (!file.size_known() || file_size <= not_before) return std::nullopt;
  const std::uint64_t span = file_size - not_before;
  const auto tail_size = static_cast<std::size_t>(std::min<std::uint64_t>(kShortTail, span));
  std::string tail(tail_size, '\0');
  if (file.read_direct(file_size - tail_size, tail.data(), tail_size) != tail_size)
    return std::nullopt;
  if (auto granule = last_granule_in(tail, serial)) return granule;
  const auto long_size = static_cast<std::size_t>(std::min<std::uint64_t>(kLargestPage, span));
  // When the span after not_before fits in the short tail, it was already searched whole.
  if (long_size <= tail_size) return std::nullopt;
  // Only the bytes before the short tail are read again.
  const std::size_t before_size = long_size - tail_size;
  std::string whole(before_size, '\0');
  if (file.read_direct(file_size - long_size, whole.data(), before_size) != before_size) {
    return std::nullopt;
  }
  whole += tail;
  return last_granule_in(whole, serial);
}

}  // namespace mp3info

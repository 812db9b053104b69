#include "mp3info/mpeg/audio_end.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "mp3info/common/byte_order.h"
#include "mp3info/id3/id3v1_probe.h"

namespace mp3info {
namespace {

// APEv2 footer, and header: "APETAGEX", version, tag size (items and footer), item count,
// flags, all 32-bit little-endian, then 8 reserved bytes.
constexpr std::size_t kApeVersionAt = 8, kApeSizeAt = 12, kApeCountAt = 16, kApeFlagsAt = 20,
                      kApePartSize = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000;

// Lyrics3 v2 ends with the block's size in six decimal digits and "LYRICS200"; the size
// counts from "LYRICSBEGIN" to before the digits. v1 ends with "LYRICSEND" and holds at most
// 5100 bytes of lyrics.
constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";
constexpr std::string_view kLyrics2End = "LYRICS200";
constexpr std::string_view kLyrics1End = "LYRICSEND";
constexpr std::size_t kLyrics2SizeDigits = 6, kLyrics1MostText = 5100;

// The `count` bytes that end at `end`, when they lie at or after `start` and can be read.
std::optional<std::string> bytes_before(fileio::RandomAccessFile& file, std::uint64_t end,
                                        std::uint64_t start, std::size_t count) {
  if (end < start || end - start < count) return std::nullopt;
  std::string bytes(count, '\0');
  if (file.read_at(end - count, bytes.data(), count) != count) return std::nullopt;
  return bytes;
}

// Each returns the block's size when it ends at `end` and lies wholly at or after `start`.

std::optional<std::uint64_t> id3v1_before(fileio::RandomAccessFile& file, std::uint64_t end,
                                          std::uint64_t start) {
  if (end - start < kId3v1TagSize || !Id3v1TagEndsAt(file, end)) return std::nullopt;
  return kId3v1TagSize;
}

std::optional<std::uint64_t> ape_before(fileio::RandomAccessFile& file, std::uint64_t end,
                                        std::uint64_t start) {
  const auto tag = FindApeTagEndingAt(file, end, start);
  if (!tag) return std::nullopt;
  return tag->WholeSize;
}

std::optional<std::uint64_t> lyrics2_before(fileio::RandomAccessFile& file, std::uint64_t end,
                                            std::uint64_t start) {
  const auto tail = bytes_before(file, end, start, kLyrics2SizeDigits + kLyrics2End.size());
  if (!tail || !tail->ends_with(kLyrics2End)) return std::nullopt;
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < kLyrics2SizeDigits; ++i) {
    const char digit = (*tail)[i];
    if (digit < '0' || digit > '9') return std::nullopt;
    size = size * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  const std::uint64_t whole = size + tail->size();
  if (size < kLyricsBegin.size() || whole > end - start) return std::nullopt;
  const auto begin =
      bytes_before(file, end - whole + kLyricsBegin.size(), start, kLyricsBegin.size());
  if (!begin || *begin != kLyricsBegin) return std::nullopt;
  return whole;
}

std::optional<std::uint64_t> lyrics1_before(fileio::RandomAccessFile& file, std::uint64_t end,
                                            std::uint64_t start) {
  const auto last = bytes_before(file, end, start, kLyrics1End.size());
  if (!last || *last != kLyrics1End) return std::nullopt;
  const std::uint64_t most = kLyricsBegin.size() + kLyrics1MostText + kLyrics1End.size();
  const auto block =
      bytes_before(file, end, start, static_cast<std::size_t>(std::min(most, end - start)));
  if (!block) return std::nullopt;
  const std::size_t begin = block->rfind(kLyricsBegin);
  if (begin == std::string::npos) return std::nullopt;
  return block->size() - begin;
}

}  // namespace

std::optional<ApeTagPlace> FindApeTagEndingAt(fileio::RandomAccessFile& file, std::uint64_t end,
                                              std::uint64_t start) {
  const auto footer = bytes_before(file, end, start, kApePartSize);
  if (!footer || !footer->starts_with("APETAGEX")) return std::nullopt;
  const std::string_view fields(*footer);
  const std::uint64_t size = ReadLe32(fields.substr(kApeSizeAt));
  const bool has_header = (ReadLe32(fields.substr(kApeFlagsAt)) & kApeHasHeader) != 0;
  const std::uint64_t whole = size + (has_header ? kApePartSize : 0);
  if (size < kApePartSize || whole > end - start) return std::nullopt;
  return ApeTagPlace{.ItemsOffset = end - size,
                     .ItemsSize = size - kApePartSize,
                     .ItemCount = ReadLe32(fields.substr(kApeCountAt)),
                     .Version = ReadLe32(fields.substr(kApeVersionAt)),
                     .WholeSize = whole};
}

std::uint64_t FindAudioEnd(fileio::RandomAccessFile& file, std::uint64_t length,
                           std::uint64_t audio_start) {
  // Enough for ID3v1, APE and Lyrics3 in any order, with room for one more.
  constexpr int kMostEndBlocks = 4;
  if (length <= audio_start) return length;
  std::uint64_t end = length;
  for (int i = 0; i < kMostEndBlocks; ++i) {
    std::optional<std::uint64_t> block;
    for (auto* find : {&id3v1_before, &ape_before, &lyrics2_before, &lyrics1_before}) {
      block = find(file, end, audio_start);
      if (block) break;
    }
    if (!block) break;
    end -= *block;
  }
  return end;
}

}  // namespace mp3info

#include "mp3info/ape/monkeys_audio.h"

#include <optional>
#include <string>

#include "mp3info/ape/end_tags.h"
#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

// Every file starts "MAC " and its version times 1000, 16-bit little-endian.
constexpr std::size_t kVersionAt = 4;
// From 3980 on: a descriptor of its own length (32-bit at 8), then the header: compression and
// flags (16-bit each), blocks per frame, blocks of the final frame, frame count (32-bit each),
// bits per sample and channels (16-bit each), sample rate (32-bit).
constexpr std::uint32_t kDescriptorVersion = 3980;
constexpr std::size_t kDescriptorSizeAt = 8, kHeaderSize = 24;
constexpr std::size_t kBlocksPerFrameAt = 4, kFinalBlocksAt = 8, kFramesAt = 12, kChannelsAt = 18,
                      kRateAt = 20;
// Before 3980, at fixed places: compression (6), channels (10), sample rate (12), frame count
// (24), blocks of the final frame (28); the blocks per frame follow from the version.
constexpr std::size_t kOldCompressionAt = 6, kOldChannelsAt = 10, kOldRateAt = 12,
                      kOldFramesAt = 24, kOldFinalBlocksAt = 28, kOldHeaderSize = 32;
// What the first read takes: the descriptor as written (52 bytes) and the header after it.
constexpr std::size_t kFirstRead = 52 + kHeaderSize;

struct StreamHeader {
  std::uint32_t BlocksPerFrame = 0;
  std::uint32_t FinalFrameBlocks = 0;
  std::uint32_t TotalFrames = 0;
  std::uint32_t Channels = 0;
  std::uint32_t SampleRate = 0;
};

std::uint32_t old_blocks_per_frame(std::uint32_t version, std::uint32_t compression) {
  constexpr std::uint32_t kExtraHigh = 4000;
  if (version >= 3950) return 73728 * 4;
  if (version >= 3900 || (version >= 3800 && compression == kExtraHigh)) return 73728;
  return 9216;
}

std::optional<StreamHeader> read_header(fileio::RandomAccessFile& file, std::string_view head) {
  if (head.size() < kOldHeaderSize) return std::nullopt;
  const std::uint32_t version = ReadLe16(head.substr(kVersionAt));
  if (version < kDescriptorVersion) {
    return StreamHeader{
        .BlocksPerFrame = old_blocks_per_frame(version, ReadLe16(head.substr(kOldCompressionAt))),
        .FinalFrameBlocks = ReadLe32(head.substr(kOldFinalBlocksAt)),
        .TotalFrames = ReadLe32(head.substr(kOldFramesAt)),
        .Channels = ReadLe16(head.substr(kOldChannelsAt)),
        .SampleRate = ReadLe32(head.substr(kOldRateAt))};
  }
  const std::uint32_t descriptor_size = ReadLe32(head.substr(kDescriptorSizeAt));
  std::string elsewhere;
  std::string_view header;
  if (descriptor_size <= head.size() && head.size() - descriptor_size >= kHeaderSize) {
    header = head.substr(descriptor_size);
  } else {
    elsewhere.resize(kHeaderSize);
    if (file.read_at(descriptor_size, elsewhere.data(), kHeaderSize) != kHeaderSize) {
      return std::nullopt;
    }
    header = elsewhere;
  }
  return StreamHeader{.BlocksPerFrame = ReadLe32(header.substr(kBlocksPerFrameAt)),
                      .FinalFrameBlocks = ReadLe32(header.substr(kFinalBlocksAt)),
                      .TotalFrames = ReadLe32(header.substr(kFramesAt)),
                      .Channels = ReadLe16(header.substr(kChannelsAt)),
                      .SampleRate = ReadLe32(header.substr(kRateAt))};
}

std::optional<AudioFacts> read_audio(fileio::RandomAccessFile& file) {
  std::string head(kFirstRead, '\0');
  head.resize(file.read_at(0, head.data(), head.size()));
  if (!IsApe(head)) return std::nullopt;
  const auto header = read_header(file, head);
  if (!header) return std::nullopt;
  const auto channels = header->Channels > 0 ? static_cast<std::int32_t>(header->Channels) : -1;
  std::optional<std::uint64_t> blocks;
  if (header->TotalFrames > 0) {
    blocks =
        std::uint64_t{header->TotalFrames - 1} * header->BlocksPerFrame + header->FinalFrameBlocks;
  }
  return FamilyAudio(file, "ape", channels, header->SampleRate, blocks);
}

}  // namespace

bool IsApe(std::string_view head) { return head.starts_with("MAC "); }

FileFacts ReadApeFile(fileio::RandomAccessFile& file) {
  return FileFacts{.Tags = ReadEndTags(file), .Audio = read_audio(file)};
}

}  // namespace mp3info

#include "mp3info/ape/wavpack.h"

#include <array>
#include <optional>
#include <string>

#include "mp3info/ape/end_tags.h"
#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

// The block header: "wvpk", block size (32-bit), version (16-bit), the top bytes of the block
// index and of the total samples (8-bit each), total samples, block index, block samples,
// flags, checksum (32-bit each), all little-endian.
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kTotalHighAt = 11, kTotalAt = 12, kFlagsAt = 24;
constexpr std::uint32_t kUnknownTotal = 0xFFFFFFFF;
// Flags: bit 2 mono; bits 23-26 the rate's index (15: a rate of its own, in a sub-block).
constexpr std::uint32_t kMonoFlag = 0x4, kRateShift = 23, kRateMask = 0xF;
constexpr std::array<std::uint32_t, 15> kRates = {6000,  8000,  9600,  11025, 12000,
                                                  16000, 22050, 24000, 32000, 44100,
                                                  48000, 64000, 88200, 96000, 192000};
// Sub-blocks after the header: an id byte (0x80: the size takes three bytes, not one; 0x40:
// the data is one byte shorter than its words), the size in 16-bit words, the data.
constexpr std::uint8_t kIdMask = 0x3F, kOddSize = 0x40, kLargeSize = 0x80;
// The channel count (first byte), and a rate the table lacks (optional data, bit 0x20).
constexpr std::uint8_t kChannelInfoId = 0x0D, kSampleRateId = 0x27;
// The sub-blocks looked into: those in the first bytes of the first block.
constexpr std::size_t kFirstRead = 1024;

struct SubBlockFacts {
  std::optional<std::uint32_t> Channels;
  std::optional<std::uint32_t> SampleRate;
};

std::uint32_t le_bytes(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

SubBlockFacts read_sub_blocks(std::string_view blocks) {
  SubBlockFacts facts;
  while (blocks.size() >= 2) {
    const auto id = static_cast<std::uint8_t>(blocks[0]);
    const bool large = (id & kLargeSize) != 0;
    const std::size_t size_bytes = large ? 3 : 1;
    if (blocks.size() < 1 + size_bytes) break;
    const std::size_t size = 2 * le_bytes(blocks.substr(1, size_bytes));
    blocks.remove_prefix(1 + size_bytes);
    if (size > blocks.size()) break;
    const std::string_view data =
        blocks.substr(0, (id & kOddSize) != 0 && size > 0 ? size - 1 : size);
    if ((id & kIdMask) == kChannelInfoId && !data.empty()) {
      facts.Channels = static_cast<unsigned char>(data[0]);
    } else if ((id & kIdMask) == kSampleRateId && data.size() >= 3) {
      facts.SampleRate = le_bytes(data.substr(0, std::min<std::size_t>(data.size(), 4)));
    }
    blocks.remove_prefix(size);
  }
  return facts;
}

std::optional<AudioFacts> read_audio(fileio::RandomAccessFile& file) {
  std::string head(kFirstRead, '\0');
  head.resize(file.read_at(0, head.data(), head.size()));
  if (head.size() < kHeaderSize || !IsWavPack(head)) return std::nullopt;
  const std::uint32_t block_size = ReadLe32(head.substr(4));
  // The block size counts from after the size field.
  const auto block_end =
      static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), std::uint64_t{block_size} + 8));
  const SubBlockFacts sub_blocks = read_sub_blocks(
      block_end > kHeaderSize ? std::string_view(head).substr(kHeaderSize, block_end - kHeaderSize)
                              : std::string_view());
  const std::uint32_t flags = ReadLe32(head.substr(kFlagsAt));

  const auto channels =
      static_cast<std::int32_t>(sub_blocks.Channels.value_or((flags & kMonoFlag) != 0 ? 1 : 2));
  const std::uint32_t rate_index = (flags >> kRateShift) & kRateMask;
  const std::uint32_t rate =
      rate_index < kRates.size() ? kRates[rate_index] : sub_blocks.SampleRate.value_or(0);
  const std::uint32_t total_low = ReadLe32(head.substr(kTotalAt));
  std::optional<std::uint64_t> samples;
  if (total_low != kUnknownTotal) {
    // The top byte counts units of 2^32 - 1 samples.
    const std::uint64_t high = static_cast<unsigned char>(head[kTotalHighAt]);
    samples = (high << 32) - high + total_low;
  }
  return FamilyAudio(file, "wavpack", channels, rate, samples);
}

}  // namespace

bool IsWavPack(std::string_view head) { return head.starts_with("wvpk"); }

FileFacts ReadWavPackFile(fileio::RandomAccessFile& file) {
  return FileFacts{.Tags = ReadEndTags(file), .Audio = read_audio(file)};
}

}  // namespace mp3info

#include "mp3info/ape/musepack.h"

#include <array>
#include <optional>
#include <string>

#include "mp3info/ape/end_tags.h"
#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

constexpr std::array<std::uint32_t, 4> kRates = {44100, 48000, 37800, 32000};

// SV8: "MPCK", then packets: a key of two capital letters, the packet's whole size (key and
// size included) as a number of 7-bit groups, high group first, the top bit set on all but
// the last; then the data. The stream header ("SH"): checksum (4 bytes), version (1), the
// sample count and the silence at the beginning (numbers as above), the rate's index (top 3
// bits), the channels less one (top 4 bits of the next byte). Audio ("AP") follows the headers.
constexpr std::string_view kSv8Magic = "MPCK";
constexpr std::size_t kMostNumberBytes = 9;
constexpr std::size_t kShCountsAt = 5;
// SV7: "MP+", the version in the low 4 bits of byte 3, the frame count (32-bit little-endian
// at 4), flags (at 8) whose bits 16-17 index the rate. A frame is 1152 samples; the decoder's
// delay takes 576 off the total.
constexpr std::string_view kSv7Magic = "MP+";
constexpr std::size_t kSv7FramesAt = 4, kSv7FlagsAt = 8, kSv7HeaderSize = 12;
constexpr std::uint64_t kSv7FrameSamples = 1152, kSv7Delay = 576;
// The packets looked through for the stream header: those in the stream's first bytes.
constexpr std::size_t kFirstRead = 1024;

struct Stream {
  std::uint64_t Samples = 0;
  std::uint32_t Rate = 0;
  std::int32_t Channels = -1;
};

// The number at the start of `bytes`, and how many bytes it took; nullopt when it runs past
// them or past kMostNumberBytes.
std::optional<std::pair<std::uint64_t, std::size_t>> read_number(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < std::min(bytes.size(), kMostNumberBytes); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    value = value << 7 | (byte & 0x7Fu);
    if ((byte & 0x80u) == 0) return std::pair{value, i + 1};
  }
  return std::nullopt;
}

bool is_key(std::string_view key) {
  return key.size() == 2 && key[0] >= 'A' && key[0] <= 'Z' && key[1] >= 'A' && key[1] <= 'Z';
}

std::optional<Stream> read_stream_header(std::string_view data) {
  if (data.size() < kShCountsAt) return std::nullopt;
  data.remove_prefix(kShCountsAt);
  const auto samples = read_number(data);
  if (!samples) return std::nullopt;
  data.remove_prefix(samples->second);
  const auto silence = read_number(data);
  if (!silence || data.size() < silence->second + 2) return std::nullopt;
  data.remove_prefix(silence->second);
  const std::size_t rate_index = static_cast<unsigned char>(data[0]) >> 5;
  if (rate_index >= kRates.size()) return std::nullopt;
  return Stream{.Samples = samples->first > silence->first ? samples->first - silence->first : 0,
                .Rate = kRates[rate_index],
                .Channels = (static_cast<unsigned char>(data[1]) >> 4) + 1};
}

std::optional<Stream> read_sv8(std::string_view head) {
  std::string_view packets = head.substr(kSv8Magic.size());
  while (packets.size() >= 3 && is_key(packets.substr(0, 2))) {
    const std::string_view key = packets.substr(0, 2);
    if (key == "AP" || key == "SE") break;
    const auto size = read_number(packets.substr(2));
    if (!size) break;
    const std::size_t header = 2 + size->second;
    if (size->first < header || size->first > packets.size()) break;
    const auto whole = static_cast<std::size_t>(size->first);
    if (key == "SH") return read_stream_header(packets.substr(header, whole - header));
    packets.remove_prefix(whole);
  }
  return std::nullopt;
}

std::optional<Stream> read_sv7(std::string_view head) {
  constexpr std::uint8_t kVersionMask = 0xF, kSv7 = 7;
  if (head.size() < kSv7HeaderSize || (static_cast<unsigned char>(head[3]) & kVersionMask) < kSv7) {
    return std::nullopt;
  }
  const std::uint64_t frames = ReadLe32(head.substr(kSv7FramesAt));
  const std::uint64_t samples = frames * kSv7FrameSamples;
  return Stream{.Samples = samples > kSv7Delay ? samples - kSv7Delay : 0,
                .Rate = kRates[(ReadLe32(head.substr(kSv7FlagsAt)) >> 16) & 0x3],
                .Channels = 2};
}

std::optional<AudioFacts> read_audio(fileio::RandomAccessFile& file) {
  std::string head(kFirstRead, '\0');
  head.resize(file.read_at(0, head.data(), head.size()));
  const std::optional<Stream> stream = head.starts_with(kSv8Magic)   ? read_sv8(head)
                                       : head.starts_with(kSv7Magic) ? read_sv7(head)
                                                                     : std::nullopt;
  if (!stream) return std::nullopt;
  return FamilyAudio(file, "musepack", stream->Channels, stream->Rate, stream->Samples);
}

}  // namespace

bool IsMusepack(std::string_view head) {
  return head.starts_with(kSv8Magic) || head.starts_with(kSv7Magic);
}

FileFacts ReadMusepackFile(fileio::RandomAccessFile& file) {
  return FileFacts{.Tags = ReadEndTags(file), .Audio = read_audio(file)};
}

}  // namespace mp3info

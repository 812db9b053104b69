/*
 * Builds RIFF/WAV, IFF/AIFF and DSF bytes: chunk writers take finished payload bytes and return
 * id, size and padded data, and file writers wrap the chunks in a container header sized from
 * them. wav_format and aiff_comm return chunk data only, for callers to wrap in riff_chunk or
 * iff_chunk. dsf_file writes a whole file at once.
 */
#include "support/riff_builder.h"

#include <bit>

#include "support/mp3_builder.h"

namespace fixtures {

namespace {

std::string be16(std::uint16_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

std::string padded(std::string_view data) {
  // Odd data gets one zero byte that the size field does not count, e.g. 3 bytes claim 3 and take
  // 4, keeping later chunks at even offsets.
  return std::string(data) + (data.size() % 2 == 1 ? std::string(1, '\0') : std::string());
}

}  // namespace

std::string riff_chunk(std::string_view id, std::string_view data) {
  return riff_chunk_claiming(id, static_cast<std::uint32_t>(data.size()), data);
}

std::string riff_chunk_claiming(std::string_view id, std::uint32_t claimed_size,
                                std::string_view data) {
  // The pad follows the real data length, not the claimed size.
  return std::string(id) + le32(claimed_size) + padded(data);
}

std::string iff_chunk(std::string_view id, std::string_view data) {
  return std::string(id) + be32(static_cast<std::uint32_t>(data.size())) + padded(data);
}

std::string wav_file(std::string_view chunks) {
  // The size counts "WAVE" and the chunks but not the 8-byte RIFF header.
  return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" +
         std::string(chunks);
}

std::string wav_format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint16_t bits) {
  // Bytes per sample round up, e.g. 2 channels of 24 bits give a block of 6 and 264600 bytes a
  // second at 44100 Hz; blocks above 65535 are truncated.
  const auto block = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
  return wav_format(tag, channels, rate, rate * block, block, bits);
}

std::string wav_format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint32_t average_bytes, std::uint16_t block_align, std::uint16_t bits) {
  return le16(tag) + le16(channels) + le32(rate) + le32(average_bytes) + le16(block_align) +
         le16(bits);
}

std::string wav_format_extensible(std::uint16_t sub_format, std::uint16_t channels,
                                  std::uint32_t rate, std::uint16_t bits) {
  // The extension's size (22), valid bits, channel mask, then the GUID led by the tag.
  return wav_format(0xFFFE, channels, rate, bits) + le16(22) + le16(bits) + le32(3) +
         le16(sub_format) +
         std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

std::string info_list(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
  std::string data = "INFO";
  // Each text gets a zero terminator, so "Song" takes 5 bytes plus a pad byte.
  for (const auto& [id, text] : items) data += riff_chunk(id, std::string(text) + '\0');
  return riff_chunk("LIST", data);
}

std::string extended_rate(std::uint32_t hz) {
  if (hz == 0) return std::string(10, '\0');
  // An 80-bit extended float: exponent biased by 16383, mantissa with its top bit explicit at bit
  // 63. 44100 has its top bit at 15, giving 40 0E, AC 44 and six zero bytes; zero gives ten zero
  // bytes.
  const int top_bit = 31 - std::countl_zero(hz);
  const std::uint64_t mantissa = std::uint64_t{hz} << (63 - top_bit);
  return be16(static_cast<std::uint16_t>(16383 + top_bit)) +
         be32(static_cast<std::uint32_t>(mantissa >> 32)) +
         be32(static_cast<std::uint32_t>(mantissa));
}

std::string aiff_file(std::string_view chunks, bool aifc) {
  return "FORM" + be32(static_cast<std::uint32_t>(4 + chunks.size())) + (aifc ? "AIFC" : "AIFF") +
         std::string(chunks);
}

std::string aiff_comm(std::uint16_t channels, std::uint32_t frames, std::uint16_t bits,
                      std::uint32_t rate, std::string_view compression) {
  std::string data = be16(channels) + be32(frames) + be16(bits) + extended_rate(rate);
  // Only AIFC passes a compression type, followed by an empty counted name padded to even length.
  if (!compression.empty()) data += std::string(compression) + std::string(2, '\0');
  return data;
}

std::string dsf_file(std::uint32_t rate, std::uint32_t channels, std::uint64_t samples,
                     std::size_t sound_bytes, std::string_view metadata) {
  constexpr std::uint64_t kDsdSize = 28, kFmtSize = 52, kDataHeaderSize = 12;
  const std::uint64_t data_size = kDataHeaderSize + sound_bytes;
  // Without metadata the offset is 0; otherwise it follows the data chunk, e.g. 100 sound bytes
  // put it at 28 + 52 + 112 = 192.
  const std::uint64_t metadata_offset = metadata.empty() ? 0 : kDsdSize + kFmtSize + data_size;
  const std::uint64_t total = kDsdSize + kFmtSize + data_size + metadata.size();
  const std::string dsd = "DSD " + le64(kDsdSize) + le64(total) + le64(metadata_offset);
  // Version 1, DSD raw, the channel type (2: stereo), channels, rate, 1 bit, the samples, a
  // block of 4096 bytes a channel, reserved.
  const std::string fmt = "fmt " + le64(kFmtSize) + le32(1) + le32(0) + le32(2) + le32(channels) +
                          le32(rate) + le32(1) + le64(samples) + le32(4096) + le32(0);
  // The sound bytes are all one repeated value.
  return dsd + fmt + "data" + le64(data_size) + std::string(sound_bytes, '\x69') +
         std::string(metadata);
}

}  // namespace fixtures

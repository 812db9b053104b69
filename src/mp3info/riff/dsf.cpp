/*
 * Reads a DSF file through a ChunkFile. The fixed 28-byte DSD chunk gives the metadata offset, and
 * the fmt chunk right after it gives channels, rate and sample count. The ID3v2 tag found at the
 * metadata offset is read from the file up to its end.
 */
#include "mp3info/riff/dsf.h"

#include <algorithm>
#include <cstdint>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/milliseconds.h"
#include "mp3info/id3/id3v2_full.h"
#include "mp3info/riff/chunk_file.h"

namespace mp3info {
namespace {

std::uint64_t read_le64(std::string_view bytes) {
  // Little-endian: the low 32-bit word comes first.
  return std::uint64_t{ReadLe32(bytes.substr(4))} << 32 | ReadLe32(bytes);
}

// "DSD ", its size (8 bytes, 28), the file's size (8), the metadata's offset (8; 0 for none).
constexpr std::uint64_t kDsdChunkSize = 28;
// Offsets are counted from the start of the DSD chunk.
constexpr std::size_t kMetadataOffsetAt = 20;
// "fmt ", its size (8, 52), then from byte 12: version, format id, channel type, channels,
// sampling frequency, bits per sample (4 each), sample count per channel (8).
constexpr std::size_t kFmtReadSize = 44;
constexpr std::size_t kChannelsAt = 24;
constexpr std::size_t kFrequencyAt = 28;
// The eight-byte sample count ends at byte 44, the end of the whole read.
constexpr std::size_t kSampleCountAt = 36;

AudioFacts audio_of(std::string_view fmt) {
  AudioFacts audio;
  audio.Format = "dsf";
  audio.Codec = "dsd";
  const std::uint32_t channels = ReadLe32(fmt.substr(kChannelsAt));
  const std::uint32_t rate = ReadLe32(fmt.substr(kFrequencyAt));
  const std::uint64_t samples = read_le64(fmt.substr(kSampleCountAt));
  if (channels > 0 && channels <= INT32_MAX) audio.Channels = static_cast<std::int32_t>(channels);
  if (rate == 0 || rate > INT32_MAX) return audio;
  audio.SamplingRateHz = static_cast<std::int32_t>(rate);
  SetPlayTime(audio, samples, rate);
  if (audio.Channels > 0) {
    // For example, 2,822,400 Hz and 2 channels give 5,644,800 bits a second, which is 5644 kbps;
    // this is set only when the channel count was accepted.
    audio.BitrateKbps = static_cast<std::int32_t>(
        std::min<std::uint64_t>(std::uint64_t{rate} * channels / 1000, INT32_MAX));
  }
  return audio;
}

}  // namespace

bool IsDsf(std::string_view head) { return head.starts_with("DSD "); }

FileFacts ReadDsfFile(fileio::RandomAccessFile& file) {
  FileFacts facts;
  ChunkFile chunks(file);
  // Copied, because the next bytes() call may replace the buffer a view would point into.
  const std::string dsd(chunks.bytes(0, kDsdChunkSize));
  if (dsd.size() < kDsdChunkSize || !IsDsf(dsd)) return facts;
  const std::string_view fmt = chunks.bytes(kDsdChunkSize, kFmtReadSize);
  if (fmt.size() == kFmtReadSize && fmt.starts_with("fmt ")) facts.Audio = audio_of(fmt);

  const std::uint64_t metadata = read_le64(std::string_view(dsd).substr(kMetadataOffsetAt));
  // An offset inside the DSD chunk, such as 0, or at or past the end means there is no tag.
  if (metadata >= kDsdChunkSize && metadata < chunks.end()) {
    facts.Tags = ReadId3v2TagFullAt(file, metadata, chunks.end() - metadata);
  }
  return facts;
}

}  // namespace mp3info

/*
 * Walks a FLAC file's metadata blocks after the four-byte marker through one FileWindow. The first
 * STREAMINFO gives rate, channels and sample count. The first VORBIS_COMMENT is parsed for tags
 * through BlockBytes. Every other block is stepped over by its 24-bit size. The walk stops at the
 * block flagged last, whose end is where audio starts, or at an invalid type, a truncated header
 * or kMaxBlocks. Audio facts are kept only when no read came short.
 */
#include "mp3info/xiph/flac_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "mp3info/common/byte_order.h"
#include "mp3info/xiph/file_window.h"
#include "mp3info/xiph/stream_info.h"
#include "mp3info/xiph/vorbis_comment.h"

namespace mp3info {
namespace {

constexpr std::string_view kFlacMagic = "fLaC";
constexpr std::size_t kBlockHeaderSize = 4;
constexpr int kStreamInfoType = 0;
constexpr int kVorbisCommentType = 4;
constexpr int kInvalidType = 127;
// Far more than any encoder writes; every block costs at least its header, so a file of empty
// blocks ends the walk here.
constexpr int kMaxBlocks = 512;

// One metadata block's body, as far as the file holds it.
class BlockBytes final : public PacketBytes {
 public:
  BlockBytes(FileWindow& window, std::uint64_t start, std::uint64_t end)
      : window_(window), position_(start), end_(end) {}

  // Reads stop at the block's end. A short append means the file ended, so end_ is pulled back and
  // later reads and skips stop there.
  std::size_t read(std::size_t count, std::string& out) override {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - position_));
    const std::size_t got = window_.append(position_, wanted, out);
    position_ += got;
    if (got < wanted) end_ = position_;
    return got;
  }

  // A skip past the block's end leaves the position at the end and reports false.
  bool skip(std::uint64_t count) override {
    if (count > end_ - position_) {
      position_ = end_;
      return false;
    }
    position_ += count;
    return true;
  }

 private:
  FileWindow& window_;
  std::uint64_t position_;
  std::uint64_t end_;
};

}  // namespace

bool IsFlac(std::string_view head) { return head.starts_with(kFlacMagic); }

FileFacts ReadFlacFile(fileio::RandomAccessFile& file) {
  FileWindow window(file);
  FileFacts facts;
  std::optional<StreamInfo> info;
  bool comment_read = false;
  std::optional<std::uint64_t> audio_start;
  std::uint64_t offset = kFlacMagic.size();
  for (int block = 0; block < kMaxBlocks; ++block) {
    // The header is read with a STREAMINFO body's worth, so STREAMINFO is parsed straight from
    // this view. Other blocks just leave the window primed.
    const std::string_view header = window.bytes(offset, kBlockHeaderSize + kStreamInfoSize);
    if (header.size() < kBlockHeaderSize) break;
    const bool last = (header[0] & 0x80) != 0;
    const int type = header[0] & 0x7F;
    const std::uint32_t size = ReadBe24(header.substr(1));
    const std::uint64_t body = offset + kBlockHeaderSize;
    if (type == kInvalidType) break;
    // A shorter or truncated STREAMINFO leaves info empty, since ParseStreamInfo needs
    // kStreamInfoSize bytes.
    if (type == kStreamInfoType && !info && size >= kStreamInfoSize) {
      info = ParseStreamInfo(header.substr(kBlockHeaderSize));
    } else if (type == kVorbisCommentType && !comment_read) {
      BlockBytes comment(window, body, body + size);
      facts.Tags = ReadVorbisComment(comment);
      comment_read = true;
    }
    // A block claiming more than the file holds moves the offset past the end, and the next header
    // read returns nothing.
    offset = body + size;
    if (last) {
      audio_start = offset;
      break;
    }
  }
  // Without STREAMINFO only the tags are returned.
  if (!info) return facts;
  // A count of 0 stands for one the encoder did not know.
  const auto samples =
      info->TotalSamples == 0 ? std::nullopt : std::optional<std::uint64_t>(info->TotalSamples);
  const auto rate = static_cast<std::uint32_t>(info->SamplingRateHz);
  AudioFacts audio = XiphAudio("flac", "flac", samples, rate);
  audio.SamplingRateHz = info->SamplingRateHz;
  audio.Channels = info->Channels;
  audio.BitrateKbps = AverageKbpsAfter(window, audio_start, SecondsOf(samples, rate));
  if (!window.came_short()) facts.Audio = audio;
  return facts;
}

}  // namespace mp3info

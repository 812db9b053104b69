/*
 * Reads an AIFF or AIFF-C file's chunks through a ChunkFile in one bounded walk that starts after
 * the FORM header. The walk keeps the first COMM, the first SSND's sound size, the first ID3 chunk
 * and the first non-empty NAME and AUTH texts. After the walk, the ID3v2 tag is read from the file
 * itself and the chunk texts fill the items it leaves empty. The COMM fields, with the SSND size,
 * then become the audio facts. The codec table decides whether the bitrate comes from the sample
 * layout or from the average over the sound data.
 */
#include "mp3info/riff/aiff.h"

#include <algorithm>
#include <array>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/milliseconds.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/id3v2_full.h"
#include "mp3info/riff/chunk_file.h"
#include "mp3info/riff/chunk_text.h"

namespace mp3info {
namespace {

// "FORM", the size, "AIFF" or "AIFC".
constexpr std::uint64_t kFormHeaderSize = 12;
// COMM: channels (2), sample frames (4), bits per sample (2), the rate (10); AIFF-C adds the
// compression type (4) and its name.
constexpr std::size_t kCommSize = 18;
// COMM's first 18 bytes plus the four-byte compression type; the compression name after it is
// never read.
constexpr std::size_t kCommAifcSize = 22;
// SSND: an offset and a block size (4 each) before the sound data.
constexpr std::uint64_t kSsndHeaderSize = 8;

struct Comm {
  std::uint32_t Channels = 0;
  std::uint32_t Frames = 0;
  std::uint32_t BitsPerSample = 0;
  std::optional<std::uint32_t> RateHz;
  std::string Compression = "NONE";
};

// AIFF-C compression types by codec; those of uncompressed samples are PCM.
struct CodecOfCompression {
  std::string_view Compression;
  std::string_view Codec;
  bool Pcm;
};

// A compression type missing from this table leaves the codec unset and is treated as not PCM.
constexpr std::array<CodecOfCompression, 13> kCodecs = {{
    {"NONE", "pcm", true},
    {"twos", "pcm", true},
    {"sowt", "pcm", true},
    {"raw ", "pcm", true},
    {"in24", "pcm", true},
    {"in32", "pcm", true},
    {"fl32", "pcm", true},
    {"FL32", "pcm", true},
    {"fl64", "pcm", true},
    {"FL64", "pcm", true},
    {"alaw", "alaw", false},
    {"ulaw", "mulaw", false},
    {"ima4", "adpcm_ima", false},
}};

const CodecOfCompression* codec_of(std::string_view compression) {
  for (const CodecOfCompression& codec : kCodecs) {
    if (codec.Compression == compression) return &codec;
  }
  return nullptr;
}

std::optional<Comm> parse_comm(std::string_view data, bool aifc) {
  if (data.size() < kCommSize) return std::nullopt;
  // Offsets within COMM: channels at 0, frames at 2, bits per sample at 6, and the rate's ten
  // bytes at 8.
  Comm comm{.Channels = ReadBe16(data),
            .Frames = ReadBe32(data.substr(2)),
            .BitsPerSample = ReadBe16(data.substr(6)),
            .RateHz = ExtendedToHz(data.substr(8, 10))};
  // A plain AIFF, or an AIFF-C COMM too short to hold the type, keeps the default NONE, so it
  // counts as PCM.
  if (aifc && data.size() >= kCommAifcSize) comm.Compression = data.substr(kCommSize, 4);
  return comm;
}

std::int32_t whole_kbps(double bits_per_second) {
  // Clamping before the cast keeps the value within the int32 range.
  return static_cast<std::int32_t>(std::min(bits_per_second / 1000, double{INT32_MAX}));
}

AudioFacts audio_of(const Comm& comm, std::optional<std::uint64_t> sound_bytes) {
  AudioFacts audio;
  audio.Format = "aiff";
  const CodecOfCompression* codec = codec_of(comm.Compression);
  if (codec != nullptr) audio.Codec = codec->Codec;
  if (comm.Channels > 0) audio.Channels = static_cast<std::int32_t>(comm.Channels);
  // Codec and channels are already set at this point; a missing, zero or oversized rate leaves the
  // rate, play time and bitrate unset.
  if (!comm.RateHz || *comm.RateHz == 0 || *comm.RateHz > INT32_MAX) return audio;
  const std::uint64_t rate = *comm.RateHz;
  audio.SamplingRateHz = static_cast<std::int32_t>(rate);
  SetPlayTime(audio, comm.Frames, rate);
  if (codec != nullptr && codec->Pcm) {
    // For example, 44100 Hz, 2 channels and 16 bits give 1,411,200 bits a second, which is 1411
    // kbps.
    audio.BitrateKbps = whole_kbps(double(rate) * comm.Channels * comm.BitsPerSample);
  } else if (sound_bytes && comm.Frames > 0) {
    // The average over the sound data.
    audio.BitrateKbps = whole_kbps(double(*sound_bytes) * 8 * double(rate) / comm.Frames);
  }
  return audio;
}

}  // namespace

bool IsAiff(std::string_view head) {
  return head.size() >= kFormHeaderSize && head.starts_with("FORM") &&
         (head.substr(8, 4) == "AIFF" || head.substr(8, 4) == "AIFC");
}

std::optional<std::uint32_t> ExtendedToHz(std::string_view ten_bytes) {
  const std::uint16_t sign_exponent = ReadBe16(ten_bytes);
  const std::uint64_t mantissa =
      std::uint64_t{ReadBe32(ten_bytes.substr(2))} << 32 | ReadBe32(ten_bytes.substr(6));
  // A set sign bit makes the number negative; with it clear, sign_exponent holds the exponent
  // alone.
  if ((sign_exponent & 0x8000) != 0) return std::nullopt;
  // The value is mantissa * 2^(exponent - 16383 - 63): whole hertz below 2^32 need an exponent
  // that leaves at least 32 of the mantissa's 64 bits after the point.
  constexpr int kBias = 16383 + 63;
  // For 44100 Hz the exponent is 16398 and the mantissa is 0xAC44 shifted left by 48, so shift is
  // 48 and the result is 0xAC44, which is 44100.
  const int shift = kBias - sign_exponent;
  // A shift of 64 or more means a value below one hertz, which gives 0.
  if (shift >= 64) return 0;
  // Shifts under 32, including negative ones from large exponents, would leave a value of more
  // than 32 bits.
  if (shift < 32) return std::nullopt;
  return static_cast<std::uint32_t>(mantissa >> shift);
}

FileFacts ReadAiffFile(fileio::RandomAccessFile& file) {
  FileFacts facts;
  ChunkFile chunks(file);
  const std::string_view head = chunks.bytes(0, kFormHeaderSize);
  if (!IsAiff(head)) return facts;
  const bool aifc = head.substr(8, 4) == "AIFC";
  const std::uint64_t end = chunks.end();

  std::optional<Comm> comm;
  std::optional<std::uint64_t> sound_bytes;
  TagTexts texts;
  std::optional<Chunk> id3;
  std::uint64_t offset = kFormHeaderSize;
  // kMaxChunks bounds the walk however the stated sizes chain together.
  for (int i = 0; i < kMaxChunks; ++i) {
    const auto chunk = ReadChunkHeader(chunks, offset, end, Endian::Big);
    if (!chunk) break;
    // The next offset comes from the stated size plus padding, so a chunk cut short by the file's
    // end makes the next header read fail and ends the walk.
    offset = chunk->next_offset();
    const std::uint64_t stored = chunk->stored_size(end);
    const auto text_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(stored, kMaxItemTextSize));
    if (chunk->Id == "COMM" && !comm) {
      // Fewer than 18 stored bytes make parse_comm fail; reading up to 22 lets an AIFF-C
      // compression type be parsed.
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(stored, kCommAifcSize));
      const std::string_view data = chunks.bytes(chunk->DataOffset, wanted);
      if (data.size() == wanted) comm = parse_comm(data, aifc);
    } else if (chunk->Id == "SSND" && !sound_bytes) {
      // The 8-byte offset and block-size fields are not sound data; a chunk smaller than these
      // fields gives 0.
      sound_bytes = stored - std::min(stored, kSsndHeaderSize);
    } else if (chunk->Id == "NAME" || chunk->Id == "AUTH") {
      std::string& target = chunk->Id == "NAME" ? texts.Title : texts.Artist;
      // Each item is filled by the first chunk that yields text: a later NAME or AUTH is read only
      // while its item is still empty.
      if (target.empty()) {
        const std::string_view text = chunks.bytes(chunk->DataOffset, text_size);
        // A read that comes short gives no text rather than a cut one.
        if (text.size() == text_size) target = ChunkText(text);
      }
    } else if ((chunk->Id == "ID3 " || chunk->Id == "id3 ") && !id3) {
      id3 = chunk;
    }
  }
  // The tag is read from the file rather than from the head cache, and its size is bounded by the
  // bytes stored before the file's end.
  if (id3) facts.Tags = ReadId3v2TagFullAt(file, id3->DataOffset, id3->stored_size(end));
  FillEmptyItems(facts.Tags, texts);
  if (comm) facts.Audio = audio_of(*comm, sound_bytes);
  return facts;
}

}  // namespace mp3info

/*
 * Builds test inputs as byte strings: an APEv2 tag assembled item by item, the opening headers of
 * Monkey's Audio files in both layouts, WavPack blocks from their sub-blocks, and Musepack SV7
 * headers and SV8 packet streams. Apev2Builder collects item bytes and a running count; build()
 * wraps them in a footer and an optional header whose size and count come from that state unless a
 * claim replaces them. The Musepack helpers share one variable-length number encoding, which
 * musepack_packet also uses to size itself.
 */
#include "support/ape_builder.h"

namespace fixtures {
namespace {

char byte(std::uint64_t value) { return static_cast<char>(value & 0xFF); }

// Musepack's number: 7 bits a byte, high first, the top bit set on all but the last.
std::string musepack_number(std::uint64_t value) {
  // The low 7 bits go last with the top bit clear, and each further group is put in front with
  // 0x80 set. Example 300: 300 & 0x7F = 0x2C, then 300 >> 7 = 2 puts 0x82 in front, giving 0x82
  // 0x2C; zero gives the single byte 0x00.
  std::string bytes(1, byte(value & 0x7F));
  for (value >>= 7; value != 0; value >>= 7)
    bytes.insert(bytes.begin(), byte(0x80 | (value & 0x7F)));
  return bytes;
}

}  // namespace

mp3info::TagTexts tag_texts(std::string title, std::string artist, std::string album,
                            std::string year, std::string track, std::string genre) {
  mp3info::TagTexts texts;
  texts.Title = std::move(title);
  texts.Artist = std::move(artist);
  texts.Album = std::move(album);
  texts.Year = std::move(year);
  texts.Track = std::move(track);
  texts.Genre = std::move(genre);
  return texts;
}

mp3info::AudioFacts family_audio(std::string_view format, std::int32_t kbps, std::int32_t rate,
                                 std::int32_t seconds, std::int64_t milliseconds,
                                 std::int32_t channels) {
  mp3info::AudioFacts audio;
  audio.Format = format;
  audio.Codec = format;
  audio.Vbr = true;
  audio.BitrateKbps = kbps;
  audio.SamplingRateHz = rate;
  audio.Seconds = seconds;
  audio.Milliseconds = milliseconds;
  audio.Channels = channels;
  return audio;
}

Apev2Builder& Apev2Builder::item(std::string_view key, std::string_view value,
                                 std::uint32_t flags) {
  // Layout: 32-bit value size, 32-bit flags, the key with a NUL, then the value with no
  // terminator; each item raises the count the footer reports.
  items_ += le32(static_cast<std::uint32_t>(value.size())) + le32(flags) + std::string(key) + '\0' +
            std::string(value);
  ++count_;
  return *this;
}

Apev2Builder& Apev2Builder::item_claiming(std::string_view key, std::string_view value,
                                          std::uint32_t claimed_size) {
  // Same layout as item() with zero flags, but the size field comes from the claim, so it can run
  // past the value or the whole tag.
  items_ += le32(claimed_size) + le32(0) + std::string(key) + '\0' + std::string(value);
  ++count_;
  return *this;
}

Apev2Builder& Apev2Builder::version(std::uint32_t version) {
  version_ = version;
  return *this;
}

Apev2Builder& Apev2Builder::without_header() {
  with_header_ = false;
  return *this;
}

Apev2Builder& Apev2Builder::claimed_size(std::uint32_t size) {
  claimed_size_ = size;
  return *this;
}

Apev2Builder& Apev2Builder::claimed_count(std::uint32_t count) {
  claimed_count_ = count;
  return *this;
}

std::string Apev2Builder::build() const {
  // By default the size counts the items and the 32-byte footer but not the header, e.g. one item
  // "Title" = "A" is 4 + 4 + 5 + 1 + 1 = 15 bytes, so the size is 47.
  const auto size = claimed_size_.value_or(static_cast<std::uint32_t>(items_.size() + 32));
  const auto count = claimed_count_.value_or(count_);
  // Flags: bit 31 "has a header", bit 29 "this is the header".
  const auto part = [&](std::uint32_t flags) {
    return "APETAGEX" + le32(version_) + le32(size) + le32(count) + le32(flags) +
           std::string(8, '\0');
  };
  // Without a header, bit 31 is clear in the footer too, so the footer alone shows that nothing
  // precedes the items.
  const std::uint32_t has_header = with_header_ ? 0x80000000 : 0;
  return (with_header_ ? part(has_header | 0x20000000) : "") + items_ + part(has_header);
}

std::string monkeys_audio_header(const MonkeysAudioFields& f) {
  // Versions below 3980 get the 32-byte older header, which has no blocks_per_frame; from 3980 on,
  // a 52-byte descriptor precedes a 24-byte header.
  if (f.version < 3980) {
    return "MAC " + le16(f.version) + le16(f.compression) + le16(0) + le16(f.channels) +
           le32(f.sample_rate) + le32(0) + le32(0) + le32(f.total_frames) +
           le32(f.final_frame_blocks);
  }
  // Descriptor: its own size 52, the header's 24, then sizes and an MD5 left zero.
  const std::string descriptor =
      "MAC " + le16(f.version) + le16(0) + le32(52) + le32(24) + std::string(36, '\0');
  return descriptor + le16(f.compression) + le16(0) + le32(f.blocks_per_frame) +
         le32(f.final_frame_blocks) + le32(f.total_frames) + le16(16) + le16(f.channels) +
         le32(f.sample_rate);
}

std::string wavpack_block(const WavPackFields& f) {
  // The size field counts the block after its first eight bytes: the 24 remaining header bytes
  // plus the sub-blocks.
  const auto block_size = static_cast<std::uint32_t>(32 - 8 + f.sub_blocks.size());
  return "wvpk" + le32(block_size) + le16(0x410) + '\0' + byte(f.total_samples_high) +
         le32(f.total_samples) + le32(0) + le32(f.total_samples) + le32(f.flags) + le32(0) +
         f.sub_blocks;
}

std::string wavpack_sub_block(std::uint8_t id, std::string_view data) {
  // The size byte counts 16-bit words, so odd data gets one zero byte and 0x40 in the id; 3 bytes
  // become 4, with size byte 2.
  const bool odd = data.size() % 2 != 0;
  std::string padded(data);
  if (odd) padded += '\0';
  return std::string{byte(id | (odd ? 0x40 : 0)), byte(padded.size() / 2)} + padded;
}

std::string musepack_packet(std::string_view key, std::string_view data) {
  // The size counts the key, itself and the data; one more byte of size where it needs one.
  std::size_t whole = 2 + 1 + data.size();
  // If the size needs two bytes, it is recomputed using the encoded length of one more. Example:
  // 126 data bytes give 129, which needs two bytes, so the size becomes 2 + 2 + 126 = 130.
  if (musepack_number(whole).size() > 1)
    whole = 2 + musepack_number(whole + 1).size() + data.size();
  return std::string(key) + musepack_number(whole) + std::string(data);
}

std::string musepack_sv8_stream(const MusepackSv8Fields& f) {
  const std::string stream_header =
      le32(0) + '\x08' + musepack_number(f.samples) + musepack_number(f.beginning_silence) +
      byte(f.rate_index << 5 | 0x1F) + byte((f.channels - 1) << 4 | 0x1);
  return "MPCK" + musepack_packet("EI", std::string(4, '\0')) +
         musepack_packet("SH", stream_header) + musepack_packet("RG", std::string(9, '\0')) +
         musepack_packet("AP", std::string(64, '\x55'));
}

std::string musepack_sv7_header(std::uint32_t frames, std::uint8_t rate_index) {
  // 28 bytes: "MP+" and its version byte, the frame count, a flags word with the rate index
  // shifted up 16 bits, then 16 zero bytes.
  return std::string("MP+") + '\x17' + le32(frames) +
         le32(static_cast<std::uint32_t>(rate_index) << 16) + std::string(16, '\0');
}

}  // namespace fixtures

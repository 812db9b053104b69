/*
 * Writes MP3 test inputs as bytes: endian and synchsafe numbers, ID3v2 tags frame by frame, and
 * ID3v1, APEv2 and Lyrics3 blocks. It also writes MPEG audio frames padded to their true length,
 * with an optional CRC and Xing/Info or VBRI header. Id3v2Builder collects frame bytes and
 * computes its size field at build() unless a size was forced. Mp3FileBuilder joins an ID3v2 tag,
 * repeated frames or raw audio, and an ID3v1 tag in that order. sample_files() builds four fixed
 * files from these pieces, and write_file and read_file move bytes to and from disk.
 */
#include "support/mp3_builder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace fixtures {
namespace {

constexpr std::size_t kMpegHeaderSize = 4;
constexpr std::size_t kCrcSize = 2;
constexpr std::size_t kXingTocSize = 100;

// In kbps and Hz; 0 marks free format, forbidden and reserved entries.
constexpr std::uint32_t kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG-1 I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG-1 II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG-1 III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG-2 I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG-2 II, III
};
// frame_length picks a row by MpegVersion's numeric value, so the enum must stay in the order
// MPEG-1, MPEG-2, MPEG-2.5 to match these rows; index 3 gives 0.
constexpr std::uint32_t kSamplingRates[3][4] = {
    {44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};

char byte(std::uint32_t value) { return static_cast<char>(value & 0xFF); }

std::string be24(std::uint32_t value) { return {byte(value >> 16), byte(value >> 8), byte(value)}; }

std::string be16(std::uint32_t value) { return {byte(value >> 8), byte(value)}; }

std::string fixed_field(std::string_view text, std::size_t width) {
  // Cuts text to width or pads it with zero bytes, e.g. "ab" at width 4 gives "ab\0\0"; the ID3v1
  // fields and the LAME block depend on these fixed widths.
  std::string field(text.substr(0, width));
  field.resize(width, '\0');
  return field;
}

std::size_t side_info_size(MpegVersion version, ChannelMode mode) {
  const bool mono = mode == ChannelMode::Mono;
  // Layer III side-information bytes: MPEG-1 uses 17 for mono and 32 otherwise; MPEG-2 and 2.5 use
  // 9 and 17. Both the default Xing offset and the CRC's input depend on this.
  if (version == MpegVersion::Mpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

// CRC-16 with polynomial 0x8005, as MPEG audio protects the header's last two bytes and the
// side information.
std::uint16_t mpeg_crc(std::string_view bytes) {
  // Starts at 0xFFFF and feeds each byte into the top 8 bits, shifting one bit at a time, most
  // significant first, and applying the polynomial whenever a set bit leaves the top.
  std::uint16_t crc = 0xFFFF;
  for (char c : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned char>(c) << 8));
    for (int bit = 0; bit < 8; ++bit) {
      const bool top = (crc & 0x8000) != 0;
      crc = static_cast<std::uint16_t>(crc << 1);
      if (top) crc = static_cast<std::uint16_t>(crc ^ 0x8005);
    }
  }
  return crc;
}

std::string xing_bytes(const XingFields& xing) {
  // Optional fields follow the flags in a fixed order and only when their bit is set, so each
  // field's offset depends on which earlier bits are set.
  std::string out = fixed_field(xing.tag, 4) + be32(xing.flags);
  if (xing.flags & kXingFrames) out += be32(xing.frames);
  if (xing.flags & kXingBytes) out += be32(xing.bytes);
  if (xing.flags & kXingToc) {
    // A linear table: seek points spread evenly over the bytes.
    for (std::size_t i = 0; i < kXingTocSize; ++i)
      out += byte(static_cast<std::uint32_t>(i * 256 / kXingTocSize));
  }
  if (xing.flags & kXingQuality) out += be32(xing.quality);
  if (xing.lame) {
    // The encoder's name, its settings, and at byte 21 the delay and padding; 36 bytes in all.
    constexpr std::size_t kLameDelayOffset = 21;
    constexpr std::size_t kLameTagSize = 36;
    // The encoder text fills bytes 0 to 20; delay and padding are two 12-bit values packed into
    // the next three bytes. Example: delay 576 (0x240) and padding 1000 (0x3E8) give 0x24, 0x03,
    // 0xE8, then zeros up to 36 bytes.
    std::string lame = fixed_field(xing.lame->encoder, kLameDelayOffset);
    lame += byte(xing.lame->delay >> 4);
    lame += byte((xing.lame->delay & 0x0F) << 4 | (xing.lame->padding >> 8 & 0x0F));
    lame += byte(xing.lame->padding);
    out += fixed_field(lame, kLameTagSize);
  }
  return out;
}

// VBRI always goes at byte 36 of the frame, whereas the Xing offset follows the CRC and side
// information.
constexpr std::size_t kVbriOffset = 36;

std::string vbri_bytes(const VbriFields& vbri) {
  // Version, delay, quality, bytes, frames, then an empty seek table's four fields.
  return "VBRI" + be16(vbri.version) + be16(0) + be16(75) + be32(vbri.bytes) + be32(vbri.frames) +
         be16(0) + be16(1) + be16(2) + be16(1);
}

}  // namespace

std::string le16(std::uint16_t value) {
  // Low byte first; le32 and le64 are built from two halves each, the low half first.
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string le32(std::uint32_t value) {
  return le16(static_cast<std::uint16_t>(value)) + le16(static_cast<std::uint16_t>(value >> 16));
}

std::string le64(std::uint64_t value) {
  return le32(static_cast<std::uint32_t>(value)) + le32(static_cast<std::uint32_t>(value >> 32));
}

std::string be32(std::uint32_t value) {
  return {byte(value >> 24), byte(value >> 16), byte(value >> 8), byte(value)};
}

std::string synchsafe32(std::uint32_t value) {
  // Seven bits per byte with the top bit always clear, so only values below 2^28 survive intact;
  // e.g. 300 gives 00 00 02 2C.
  return {byte((value >> 21) & 0x7F), byte((value >> 14) & 0x7F), byte((value >> 7) & 0x7F),
          byte(value & 0x7F)};
}

std::string unsynchronise(std::string_view bytes) {
  // A zero byte follows each 0xFF, so FF E0 becomes FF 00 E0; the output is never shorter than the
  // input.
  std::string out;
  for (const char c : bytes) {
    out += c;
    if (static_cast<unsigned char>(c) == 0xFF) out += '\0';
  }
  return out;
}

Id3v2Builder::Id3v2Builder(std::uint8_t major_version) : major_version_(major_version) {}

Id3v2Builder& Id3v2Builder::revision(std::uint8_t revision) {
  revision_ = revision;
  return *this;
}

Id3v2Builder& Id3v2Builder::flags(std::uint8_t flags) {
  flags_ = flags;
  return *this;
}

Id3v2Builder& Id3v2Builder::frame(std::string_view id, std::string_view body,
                                  std::uint16_t frame_flags) {
  const auto size = static_cast<std::uint32_t>(body.size());
  // ID3v2.2 frames have a 3-byte id, a 24-bit size and no flags, so frame_flags is dropped for
  // them.
  if (major_version_ == 2) return frame_claiming_size(id, size, body);
  if (id.size() != 4) throw std::invalid_argument("ID3v2.3/2.4 frame ids have 4 bytes");
  frames_ += id;
  // ID3v2.4 frame sizes are synchsafe and ID3v2.3 sizes plain big-endian; both are followed by 16
  // flag bits.
  frames_ += major_version_ >= 4 ? synchsafe32(size) : be32(size);
  frames_ += be16(frame_flags);
  frames_ += body;
  return *this;
}

Id3v2Builder& Id3v2Builder::frame_claiming_size(std::string_view id, std::uint32_t claimed_size,
                                                std::string_view body) {
  // The claim is never checked against the body; for 2.3 and 2.4 alike it is written as a plain
  // 32-bit big-endian number with zero flags.
  if (major_version_ == 2) {
    if (id.size() != 3) throw std::invalid_argument("ID3v2.2 frame ids have 3 bytes");
    frames_ += id;
    frames_ += be24(claimed_size);
  } else {
    if (id.size() != 4) throw std::invalid_argument("ID3v2.3/2.4 frame ids have 4 bytes");
    frames_ += id;
    frames_ += be32(claimed_size);
    frames_ += be16(0);
  }
  frames_ += body;
  return *this;
}

Id3v2Builder& Id3v2Builder::text_frame(std::string_view id, std::string_view text,
                                       std::uint8_t encoding, bool terminator) {
  // The body is the encoding byte, then the text; the terminator is two zero bytes for encodings 1
  // and 2 and one byte otherwise.
  std::string body(1, static_cast<char>(encoding));
  body += text;
  if (terminator) body.append(encoding == 1 || encoding == 2 ? 2 : 1, '\0');
  return frame(id, body);
}

Id3v2Builder& Id3v2Builder::raw(std::string_view bytes) {
  frames_ += bytes;
  return *this;
}

Id3v2Builder& Id3v2Builder::padding(std::size_t zero_bytes) {
  // The zero bytes go after the frames already added and count in the tag size.
  frames_.append(zero_bytes, '\0');
  return *this;
}

Id3v2Builder& Id3v2Builder::extended_header(std::string_view bytes) {
  // Once set, build() also raises flag 0x40 and places these bytes before the frames, where they
  // count in the size.
  extended_header_ = std::string(bytes);
  return *this;
}

Id3v2Builder& Id3v2Builder::size_override(std::uint32_t body_size) {
  // The size field stays fixed even if frames are added later.
  size_field_ = synchsafe32(body_size);
  return *this;
}

Id3v2Builder& Id3v2Builder::size_bytes(std::uint8_t b6, std::uint8_t b7, std::uint8_t b8,
                                       std::uint8_t b9) {
  // The bytes are written as given, so they need not be synchsafe.
  size_field_ = std::string{static_cast<char>(b6), static_cast<char>(b7), static_cast<char>(b8),
                            static_cast<char>(b9)};
  return *this;
}

std::size_t Id3v2Builder::body_size() const {
  // Counts everything after the 10-byte tag header: the extended header and frames_, which
  // includes padding and raw bytes.
  return extended_header_.value_or("").size() + frames_.size();
}

std::string Id3v2Builder::build() const {
  // 0x40 is forced on when an extended header is set, but flags_ is otherwise written unchanged.
  const std::uint8_t flags = extended_header_ ? static_cast<std::uint8_t>(flags_ | 0x40) : flags_;
  std::string out = "ID3";
  out += static_cast<char>(major_version_);
  out += static_cast<char>(revision_);
  out += static_cast<char>(flags);
  // The whole tag is 10 + body_size() bytes unless the size field was overridden.
  out += size_field_.value_or(synchsafe32(static_cast<std::uint32_t>(body_size())));
  out += extended_header_.value_or("");
  out += frames_;
  return out;
}

std::string id3v1_tag(const Id3v1Fields& fields) {
  // 128 bytes: "TAG", then title, artist and album at 30 each, year 4, comment 30 and the genre
  // byte.
  std::string out = "TAG";
  out += fixed_field(fields.title, 30);
  out += fixed_field(fields.artist, 30);
  out += fixed_field(fields.album, 30);
  out += fixed_field(fields.year, 4);
  if (fields.track) {
    // With a track, the comment shrinks to 28 bytes so that the zero and the track byte fill its
    // last two.
    out += fixed_field(fields.comment, 28);
    out += '\0';  // marks ID3v1.1: the comment's last byte is the track
    out += static_cast<char>(*fields.track);
  } else {
    out += fixed_field(fields.comment, 30);
  }
  out += static_cast<char>(fields.genre);
  return out;
}

std::string ape_tag(std::string_view key, std::string_view value, bool with_header,
                    std::optional<std::uint32_t> claimed_size) {
  // A local little-endian writer; the tag holds one item with zero flags, version 2000 and count
  // 1.
  const auto le32 = [](std::uint32_t v) {
    return std::string{byte(v), byte(v >> 8), byte(v >> 16), byte(v >> 24)};
  };
  const std::string item = le32(static_cast<std::uint32_t>(value.size())) + le32(0) +
                           std::string(key) + '\0' + std::string(value);
  // Sized as in Apev2Builder: the item plus the 32-byte footer, header excluded.
  const auto size = claimed_size.value_or(static_cast<std::uint32_t>(item.size() + 32));
  // Flags: bit 31 "has a header", bit 29 "this is the header".
  const auto part = [&](std::uint32_t flags) {
    return "APETAGEX" + le32(2000) + le32(size) + le32(1) + le32(flags) + std::string(8, '\0');
  };
  const std::uint32_t has_header = with_header ? 0x80000000 : 0;
  return (with_header ? part(has_header | 0x20000000) : "") + item + part(has_header);
}

std::string lyrics3v2_block(std::string_view lyrics, std::optional<std::string> size_digits) {
  const auto decimal = [](std::size_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    // Left-pads with zeros to width; a longer number is kept whole rather than cut.
    return std::string(width - std::min(width, digits.size()), '0') + digits;
  };
  const std::string body =
      "LYRICSBEGIN" + ("LYR" + decimal(lyrics.size(), 5)) + std::string(lyrics);
  // The size digits count from "LYRICSBEGIN" through the lyrics, e.g. "abc" gives 11 + 8 + 3 = 22,
  // written "000022".
  return body + size_digits.value_or(decimal(body.size(), 6)) + "LYRICS200";
}

std::string lyrics3v1_block(std::string_view lyrics) {
  return "LYRICSBEGIN" + std::string(lyrics) + "LYRICSEND";
}

MpegFrameBuilder& MpegFrameBuilder::version(MpegVersion version) {
  version_ = version;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::layer(std::uint8_t layer) {
  layer_ = layer;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::vbri(VbriFields fields) {
  vbri_ = fields;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::bitrate_index(std::uint8_t index) {
  // Only the low four bits are kept, so 0 and 15 can be set; frame_length gives those no length.
  bitrate_index_ = index & 0x0F;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::sampling_index(std::uint8_t index) {
  // The low two bits are kept; 3 is reserved and also gives no length.
  sampling_index_ = index & 0x03;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::padding(bool padded) {
  padding_ = padded;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::channel_mode(ChannelMode mode) {
  channel_mode_ = mode;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::crc(bool protected_frame) {
  crc_ = protected_frame;
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::xing(XingFields fields) {
  xing_ = std::move(fields);
  return *this;
}

MpegFrameBuilder& MpegFrameBuilder::xing_offset(std::size_t offset) {
  xing_offset_ = offset;
  return *this;
}

std::size_t MpegFrameBuilder::standard_xing_offset() const {
  // Header 4, CRC 2 when protected, then the side information: MPEG-1 stereo gives 36 without CRC
  // and 38 with it.
  return kMpegHeaderSize + (crc_ ? kCrcSize : 0) + side_info_size(version_, channel_mode_);
}

std::optional<std::size_t> MpegFrameBuilder::frame_length() const {
  const bool mpeg1 = version_ == MpegVersion::Mpeg1;
  const std::size_t row = mpeg1 ? layer_ - 1u : layer_ == 1 ? 3 : 4;
  const std::uint32_t kbps = kBitrates[row][bitrate_index_];
  const std::uint32_t hz = kSamplingRates[static_cast<std::size_t>(version_)][sampling_index_];
  // Free-format, forbidden and reserved indexes give no length, and build() then leaves the frame
  // unpadded.
  if (kbps == 0 || hz == 0) return std::nullopt;
  const std::size_t pad = padding_ ? 1 : 0;
  if (layer_ == 1) return (std::size_t{12} * kbps * 1000 / hz + pad) * 4;
  const std::size_t samples = layer_ == 3 && !mpeg1 ? 576 : 1152;
  // Example, MPEG-1 Layer III at 128 kbps and 44100 Hz: 144 * 128000 / 44100 = 417, or 418 with
  // padding. MPEG-2 and 2.5 Layer III use 576 samples, which makes the factor 72.
  return samples / 8 * kbps * 1000 / hz + pad;
}

std::string MpegFrameBuilder::header_bytes() const {
  // Sync, version (11 MPEG-1, 10 MPEG-2, 00 MPEG-2.5), layer (11 I, 10 II, 01 III), protection.
  const std::uint32_t version_bits = version_ == MpegVersion::Mpeg1   ? 3
                                     : version_ == MpegVersion::Mpeg2 ? 2
                                                                      : 0;
  // 0xE0 holds the last three sync bits; the layer code is 4 minus the layer, and the protection
  // bit is 1 when there is no CRC.
  const std::uint32_t b1 = 0xE0 | version_bits << 3 | (4u - layer_) << 1 | (crc_ ? 0x0 : 0x1);
  const std::uint32_t b2 = (std::uint32_t{bitrate_index_} << 4) |
                           (std::uint32_t{sampling_index_} << 2) | (padding_ ? 0x02 : 0x00);
  // Mid/side in joint stereo and the "original" bit, as encoders set them.
  const std::uint32_t mode_extension = channel_mode_ == ChannelMode::JointStereo ? 0x2 : 0x0;
  // The mode's numeric value becomes the two-bit header code, so ChannelMode must keep the
  // header's values; 0x04 is the original bit.
  const std::uint32_t b3 =
      (std::uint32_t{static_cast<std::uint8_t>(channel_mode_)} << 6) | (mode_extension << 4) | 0x04;
  return {byte(0xFF), byte(b1), byte(b2), byte(b3)};
}

std::string MpegFrameBuilder::build() const {
  std::string out = header_bytes();
  // Only Layer III gets side information here; for other layers the CRC covers just the header's
  // last two bytes.
  const std::string side_info(layer_ == 3 ? side_info_size(version_, channel_mode_) : 0, '\0');
  // The CRC is computed over the header's last two bytes and the side information, and is placed
  // between them.
  if (crc_) out += be16(mpeg_crc(out.substr(2) + side_info));
  out += side_info;
  if (vbri_) {
    const std::string vbri = vbri_bytes(*vbri_);
    // The frame is first padded to 36 bytes if shorter; everything from byte 36 on is then
    // replaced by the VBRI header.
    out.resize(std::max(out.size(), kVbriOffset), '\0');
    out.replace(kVbriOffset, out.size() - kVbriOffset, vbri);
  }
  if (xing_) {
    // An explicit offset replaces the one implied by the mode and CRC.
    const std::size_t offset = xing_offset_.value_or(standard_xing_offset());
    const std::string xing = xing_bytes(*xing_);
    // The frame grows to fit the header; the check below then rejects a frame longer than its true
    // length.
    if (out.size() < offset + xing.size()) out.resize(offset + xing.size(), '\0');
    out.replace(offset, xing.size(), xing);
  }
  if (const auto length = frame_length()) {
    // Throws rather than truncate bytes already written.
    if (out.size() > *length) throw std::length_error("the Xing header does not fit the frame");
    out.resize(*length, '\0');
  }
  return out;
}

Mp3FileBuilder& Mp3FileBuilder::id3v2(std::string tag) {
  // A second call replaces the tag, whereas frame() and audio() append.
  id3v2_ = std::move(tag);
  return *this;
}

Mp3FileBuilder& Mp3FileBuilder::frame(const MpegFrameBuilder& frame, std::size_t count) {
  // The frame is built once and its bytes copied count times; a count of 0 adds nothing.
  const std::string bytes = frame.build();
  for (std::size_t i = 0; i < count; ++i) audio_ += bytes;
  return *this;
}

Mp3FileBuilder& Mp3FileBuilder::audio(std::string_view bytes) {
  audio_ += bytes;
  return *this;
}

Mp3FileBuilder& Mp3FileBuilder::id3v1(std::string tag) {
  id3v1_ = std::move(tag);
  return *this;
}

// The order is fixed whatever order the setters were called in.
std::string Mp3FileBuilder::build() const { return id3v2_ + audio_ + id3v1_; }

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so a failure while flushing also throws.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Gives nullopt when the file cannot be opened or a read fails; an empty file gives an empty
  // string.
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {

// ID3v2.3 with Shift-JIS texts, then CBR frames padded the way an encoder pads 128 kbps at
// 44.1 kHz: the first frame is 417 bytes, the next ones 418.
Sample id3v23_cbr_sample() {
  // The texts use encoding 0 and no terminator; 128 padding bytes follow the frames inside the
  // tag.
  const std::string tag = Id3v2Builder(3)
                              .text_frame("TIT2", "\x8a\x43\x82\xcc\x95\x5c\x8f\xee",  // 海の表情
                                          0, false)
                              .text_frame("TPE1", "\x8e\x52\x93\x63\x91\xbe\x98\x59",  // 山田太郎
                                          0, false)
                              .text_frame("TALB", "\x83\x65\x83\x58\x83\x67\x94\xd5",  // テスト盤
                                          0, false)
                              .text_frame("TYER", "2003", 0, false)
                              .text_frame("TRCK", "5", 0, false)
                              .text_frame("TCON", "(17)", 0, false)
                              .padding(128)
                              .build();
  const MpegFrameBuilder frame;
  return {
      "id3v2-cbr128-joint-stereo.mp3",
      Mp3FileBuilder().id3v2(tag).frame(frame).frame(MpegFrameBuilder(frame).padding(), 7).build()};
}

// 9418 frames of 1152 samples at 44.1 kHz last 246.02 s, so the Xing header claims 4:06, and
// a byte count as for 192 kbps on average; the file holds only the first frames of that stream.
Sample id3v11_xing_vbr_sample() {
  const MpegFrameBuilder stereo = MpegFrameBuilder().channel_mode(ChannelMode::Stereo);
  Mp3FileBuilder file;
  file.frame(
      MpegFrameBuilder(stereo).xing({.tag = "Xing",
                                     .flags = kXingFrames | kXingBytes | kXingToc | kXingQuality,
                                     .frames = 9418,
                                     .bytes = 5'904'000,
                                     .quality = 57}));
  // In the MPEG-1 Layer III row these indexes are 192, 160, 224, 128, 192 and 256 kbps, which
  // average 192.
  constexpr std::array<std::uint8_t, 6> kBitrateIndexes = {11, 10, 12, 9, 11, 13};
  for (std::uint8_t index : kBitrateIndexes) {
    file.frame(MpegFrameBuilder(stereo).bitrate_index(index));
  }
  file.id3v1(
      id3v1_tag({.title = "\x96\xe9\x96\xbe\x82\xaf\x82\xcc\x82\xa4\x82\xbd",  // 夜明けのうた
                 .artist = "Kana Sato",
                 .album = "Field Recordings",
                 .year = "1999",
                 .comment = "vbr sample",
                 .track = 7,
                 .genre = 8}));
  return {"id3v1-xing-vbr-stereo.mp3", file.build()};
}

// 42 frames of 192 bytes: 8064 bytes, 1.008 s of audio.
Sample untagged_mono_sample() {
  const MpegFrameBuilder frame =
      MpegFrameBuilder().bitrate_index(5).sampling_index(1).channel_mode(ChannelMode::Mono).crc();
  return {"notag-cbr64-mono-48k-crc.mp3", Mp3FileBuilder().frame(frame, 42).build()};
}

// ID3v2.4 keeps the year in TDRC and sizes its frames synchsafe; the first frame carries the
// "Info" header that encoders write into CBR files.
Sample id3v24_info_sample() {
  const std::string tag =
      Id3v2Builder(4)
          .text_frame("TIT2", "\x83\x5c\x83\x69\x83\x5e", 0, false)          // ソナタ
          .text_frame("TPE1", "\x97\xe9\x96\xd8\x89\xd4\x8e\x71", 0, false)  // 鈴木花子
          .text_frame("TALB", "\x8f\x74\x82\xcc\x8d\xd5\x93\x54", 0, false)  // 春の祭典
          .text_frame("TDRC", "2010", 0, false)
          .text_frame("TRCK", "3/12", 0, false)
          .text_frame("TCON", "(24)", 0, false)
          .text_frame("TXXX", std::string("comment\0\xe3\x81\x82", 11), 3)  // UTF-8 "あ"
          .padding(64)
          .build();
  const MpegFrameBuilder frame = MpegFrameBuilder().bitrate_index(11).sampling_index(2);
  constexpr std::uint32_t kAudioFrames = 4;
  // For MPEG-1 Layer III, index 11 at 32000 Hz gives 144 * 192000 / 32000 = 864 bytes.
  const auto frame_bytes = static_cast<std::uint32_t>(*frame.frame_length());
  // The Info header's byte count covers the Info frame plus the four audio frames (5 * 864 =
  // 4320), while its frame count covers only the four audio frames.
  return {"id3v24-info-cbr192-joint-stereo-32k.mp3",
          Mp3FileBuilder()
              .id3v2(tag)
              .frame(MpegFrameBuilder(frame).xing({.tag = "Info",
                                                   .flags = kXingFrames | kXingBytes,
                                                   .frames = kAudioFrames,
                                                   .bytes = (kAudioFrames + 1) * frame_bytes}))
              .frame(frame, kAudioFrames)
              .build()};
}

}  // namespace

std::vector<Sample> sample_files() {
  // Each call builds all four files anew.
  return {id3v23_cbr_sample(), id3v11_xing_vbr_sample(), untagged_mono_sample(),
          id3v24_info_sample()};
}

}  // namespace fixtures

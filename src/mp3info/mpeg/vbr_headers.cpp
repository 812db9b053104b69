#include "mp3info/mpeg/vbr_headers.h"

#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

constexpr std::size_t kCrcSize = 2;
constexpr std::size_t kTagSize = 4;  // "Xing", "Info", "VBRI"
constexpr std::size_t kFieldSize = 4;

constexpr std::uint32_t kXingHasFrames = 1, kXingHasBytes = 2, kXingHasToc = 4, kXingHasQuality = 8;
constexpr std::size_t kXingTocSize = 100;

// From the start of the LAME tag: the encoder's name, then at 21 three bytes holding two
// 12-bit sample counts.
constexpr std::size_t kLameDelayAt = 21, kLameTagNeeded = kLameDelayAt + 3;

// At a place fixed for every version and channel mode: the header and 32 bytes.
constexpr std::size_t kVbriAt = 36;
constexpr std::size_t kVbriVersionAt = 4, kVbriBytesAt = 10, kVbriFramesAt = 14;
constexpr std::uint32_t kVbriVersion = 1;

bool has(std::string_view bytes, std::size_t at, std::size_t count) {
  return at <= bytes.size() && count <= bytes.size() - at;
}

bool tag_at(std::string_view bytes, std::size_t at, std::string_view tag) {
  return has(bytes, at, tag.size()) && bytes.substr(at, tag.size()) == tag;
}

// The field at `at` when it fits, and `at` moved past it either way.
std::optional<std::uint32_t> field(std::string_view bytes, std::size_t& at) {
  std::optional<std::uint32_t> value;
  if (has(bytes, at, kFieldSize)) value = ReadBe32(bytes.substr(at));
  at += kFieldSize;
  return value;
}

// lame writes its name; ffmpeg, which writes the same tag, its own.
bool lame_tag_at(std::string_view bytes, std::size_t at) {
  return has(bytes, at, kLameTagNeeded) &&
         (tag_at(bytes, at, "LAME") || tag_at(bytes, at, "Lavf") || tag_at(bytes, at, "Lavc"));
}

void read_lame_tag(std::string_view bytes, std::size_t at, VbrHeader& vbr) {
  if (!lame_tag_at(bytes, at)) return;
  const auto byte = [&](std::size_t i) {
    return std::int32_t{static_cast<unsigned char>(bytes[at + kLameDelayAt + i])};
  };
  vbr.EncoderDelay = byte(0) << 4 | byte(1) >> 4;
  vbr.EncoderPadding = (byte(1) & 0x0F) << 8 | byte(2);
}

}  // namespace

std::optional<VbrHeader> ReadXingHeader(std::string_view bytes, std::size_t at) {
  VbrHeader vbr;
  if (tag_at(bytes, at, "Info")) {
    vbr.Kind = VbrHeaderKind::Info;
  } else if (!tag_at(bytes, at, "Xing")) {
    return std::nullopt;
  }
  at += kTagSize;
  const std::optional<std::uint32_t> flags = field(bytes, at);
  if (!flags) return vbr;
  // The fields follow in this order, each only when its flag is set.
  if (*flags & kXingHasFrames) vbr.Frames = field(bytes, at);
  if (*flags & kXingHasBytes) vbr.Bytes = field(bytes, at);
  if (*flags & kXingHasToc) at += kXingTocSize;
  if (*flags & kXingHasQuality) at += kFieldSize;
  read_lame_tag(bytes, at, vbr);
  return vbr;
}

namespace {

std::optional<VbrHeader> read_vbri(std::string_view bytes) {
  if (!tag_at(bytes, kVbriAt, "VBRI") || !has(bytes, kVbriAt, kVbriFramesAt + kFieldSize)) {
    return std::nullopt;
  }
  const std::string_view vbri = bytes.substr(kVbriAt);
  if (ReadBe16(vbri.substr(kVbriVersionAt)) != kVbriVersion) return std::nullopt;
  VbrHeader vbr;
  vbr.Kind = VbrHeaderKind::Vbri;
  vbr.Bytes = ReadBe32(vbri.substr(kVbriBytesAt));
  vbr.Frames = ReadBe32(vbri.substr(kVbriFramesAt));
  return vbr;
}

}  // namespace

std::array<std::optional<std::size_t>, 2> XingHeaderPlaces(MpegVersion version,
                                                           std::int32_t channel_mode,
                                                           bool has_crc) {
  const std::size_t after_side_info =
      kMpegHeaderSize + (has_crc ? kCrcSize : 0) + SideInfoSizeOf(version, channel_mode);
  if (!has_crc) return {after_side_info, std::nullopt};
  // Common encoders write the Xing header of a CRC-protected frame without counting the CRC.
  return {after_side_info, after_side_info - kCrcSize};
}

std::optional<VbrHeader> ReadVbrHeader(std::string_view frame, const MpegFrameHeader& header) {
  if (header.Layer != 3) return std::nullopt;
  if (header.FrameLength != 0 && frame.size() > header.FrameLength) {
    frame = frame.substr(0, header.FrameLength);
  }
  for (const std::optional<std::size_t> at :
       XingHeaderPlaces(header.Version, header.ChannelMode, header.HasCrc)) {
    if (!at) continue;
    if (auto xing = ReadXingHeader(frame, *at)) return xing;
  }
  return read_vbri(frame);
}

}  // namespace mp3info

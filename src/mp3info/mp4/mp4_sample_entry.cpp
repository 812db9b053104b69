#include "mp3info/mp4/mp4_sample_entry.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

// stsd: version and flags, the entry count, then the entries as boxes.
constexpr std::uint64_t kStsdHeader = 8;
// An audio sample entry's payload: 6 reserved bytes and the data reference index, a version
// (QuickTime's sound description), 6 more bytes, then these fields.
constexpr std::size_t kEntryVersion = 8;
constexpr std::size_t kEntryChannels = 16;
constexpr std::size_t kEntryRate = 24;  // 16.16 fixed point
constexpr std::size_t kEntryFields = 28;
// QuickTime's sound description versions 1 and 2 put more fields before the child boxes.
constexpr std::size_t kVersion1Extra = 16;
constexpr std::size_t kVersion2Extra = 36;
// An entry that hides its esds inside a "wave" box, as QuickTime writes it, has few children.
constexpr std::size_t kMaxDescriptorBytes = 256;

// esds descriptor tags.
constexpr unsigned char kEsDescriptorTag = 0x03;
constexpr unsigned char kDecoderConfigTag = 0x04;
constexpr unsigned char kDecoderSpecificTag = 0x05;
// AudioSpecificConfig: 5 bits of object type (31: six more follow), 4 of sampling rate index
// (15: 24 bits of rate follow), 4 of channel configuration.
constexpr unsigned kEscapedObjectType = 31;
constexpr unsigned kParametricStereoObjectType = 29;
constexpr unsigned kExplicitRateIndex = 15;
// MPEG-1 and MPEG-2 audio layers carried in mp4a.
constexpr unsigned char kMpeg2AudioObject = 0x69;
constexpr unsigned char kMpeg1AudioObject = 0x6B;

// The channels an AudioSpecificConfig (its first 16 bits) names: the sample entry's count is a
// template writers leave at 2 (ffmpeg does for mono), the channel configuration is the stream's
// own. Parametric stereo (object type 29) makes stereo of one channel. nullopt where the
// configuration names no count (0: a program config element; past 7) or an escaped object type
// moves it.
std::optional<std::int32_t> audio_config_channels(std::uint16_t first_bits) {
  const unsigned object_type = first_bits >> 11;
  const unsigned rate_index = first_bits >> 7 & 0x0Fu;
  const unsigned configuration = first_bits >> 3 & 0x0Fu;
  if (object_type == kEscapedObjectType || rate_index == kExplicitRateIndex) return std::nullopt;
  if (object_type == kParametricStereoObjectType) return 2;
  if (configuration >= 1 && configuration <= 6) return static_cast<std::int32_t>(configuration);
  if (configuration == 7) return 8;
  return std::nullopt;
}

// A descriptor's length: up to four bytes of seven bits, the top bit set on all but the last.
// Moves `at` past it; nullopt where it runs out.
std::optional<std::uint32_t> descriptor_length(std::string_view bytes, std::size_t& at) {
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= bytes.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    length = length << 7 | (byte & 0x7Fu);
    if ((byte & 0x80u) == 0) return length;
  }
  return std::nullopt;
}

// esds (after its version and flags): the ES descriptor, whose DecoderConfigDescriptor gives
// the object type and the bitrates.
void read_esds(std::string_view esds, Mp4SampleEntry& entry) {
  std::size_t at = 4;
  if (at >= esds.size() || static_cast<unsigned char>(esds[at++]) != kEsDescriptorTag) return;
  if (!descriptor_length(esds, at) || at + 3 > esds.size()) return;
  const auto flags = static_cast<unsigned char>(esds[at + 2]);
  at += 3;                     // ES_ID, then the flags
  if (flags & 0x80u) at += 2;  // dependsOn_ES_ID
  if (flags & 0x40u) {         // a URL of its own length
    if (at >= esds.size()) return;
    at += 1 + static_cast<unsigned char>(esds[at]);
  }
  if (flags & 0x20u) at += 2;  // OCR_ES_Id
  if (at >= esds.size() || static_cast<unsigned char>(esds[at++]) != kDecoderConfigTag) return;
  if (!descriptor_length(esds, at) || at + 13 > esds.size()) return;
  const auto object_type = static_cast<unsigned char>(esds[at]);
  if (object_type == kMpeg1AudioObject || object_type == kMpeg2AudioObject) entry.Codec = "mp3";
  entry.MaxBitrate = ReadBe32(esds.substr(at + 5));
  entry.AverageBitrate = ReadBe32(esds.substr(at + 9));
  at += 13;
  if (at >= esds.size() || static_cast<unsigned char>(esds[at++]) != kDecoderSpecificTag) return;
  if (!descriptor_length(esds, at) || at + 2 > esds.size()) return;
  if (const auto channels = audio_config_channels(ReadBe16(esds.substr(at)))) {
    entry.Channels = *channels;
  }
}

// The ALAC magic cookie (after the alac box's version and flags): frame length, compatible
// version, bit depth, three tuning bytes, channels, max run, max frame bytes, average bitrate,
// sampling rate.
void read_alac_cookie(std::string_view alac, Mp4SampleEntry& entry) {
  if (alac.size() < 4 + 24 || alac[4 + 4] != 0) return;
  entry.Channels = static_cast<unsigned char>(alac[4 + 9]);
  entry.AverageBitrate = ReadBe32(alac.substr(4 + 16));
  entry.SamplingRateHz = static_cast<std::int32_t>(
      std::min<std::uint32_t>(ReadBe32(alac.substr(4 + 20)), std::uint32_t{INT32_MAX}));
}

std::string_view codec_of(const Mp4Box& entry) {
  if (entry.is("mp4a")) return "aac";
  if (entry.is("alac")) return "alac";
  if (entry.is("ac-3")) return "ac3";
  if (entry.is("ec-3")) return "eac3";
  if (entry.is("Opus")) return "opus";
  if (entry.is("fLaC")) return "flac";
  return {};
}

// The esds (mp4a) or alac (alac) box among the entry's children, or within its "wave".
void read_codec_box(Mp4Source& source, const Mp4Box& entry, std::uint64_t children,
                    Mp4SampleEntry& facts) {
  const std::string_view wanted = entry.is("alac") ? "alac" : "esds";
  std::optional<Mp4Box> box = FindMp4Child(source, entry, wanted, children);
  if (!box) {
    if (const auto wave = FindMp4Child(source, entry, "wave", children)) {
      box = FindMp4Child(source, *wave, wanted);
    }
  }
  if (!box) return;
  const std::string_view payload = source.bytes(
      box->PayloadStart,
      static_cast<std::size_t>(std::min<std::uint64_t>(box->payload_size(), kMaxDescriptorBytes)));
  if (wanted == "alac") {
    read_alac_cookie(payload, facts);
  } else {
    read_esds(payload, facts);
  }
}

}  // namespace

std::optional<Mp4SampleEntry> ReadMp4SampleEntry(Mp4Source& source, const Mp4Box& stsd) {
  const std::optional<Mp4Box> entry =
      stsd.payload_size() >= kStsdHeader
          ? ReadMp4Box(source, stsd.PayloadStart + kStsdHeader, stsd.End, false)
          : std::nullopt;
  if (!entry) return std::nullopt;
  const std::string_view fields = source.bytes(entry->PayloadStart, kEntryFields);
  if (fields.size() < kEntryFields || entry->payload_size() < kEntryFields) return std::nullopt;
  Mp4SampleEntry facts;
  facts.Codec = codec_of(*entry);
  facts.Channels = ReadBe16(fields.substr(kEntryChannels));
  facts.SamplingRateHz = static_cast<std::int32_t>(ReadBe32(fields.substr(kEntryRate)) >> 16);
  const std::uint16_t version = ReadBe16(fields.substr(kEntryVersion));
  const std::size_t children = kEntryFields + (version == 1   ? kVersion1Extra
                                               : version == 2 ? kVersion2Extra
                                                              : 0);
  if (entry->is("mp4a") || entry->is("alac")) read_codec_box(source, *entry, children, facts);
  return facts;
}

}  // namespace mp3info

#include "mp3info/xiph/ogg_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "mp3info/common/byte_order.h"
#include "mp3info/xiph/file_window.h"
#include "mp3info/xiph/ogg_last_page.h"
#include "mp3info/xiph/ogg_packets.h"
#include "mp3info/xiph/stream_info.h"
#include "mp3info/xiph/vorbis_comment.h"

namespace mp3info {
namespace {

constexpr std::string_view kOggMagic = "OggS";
constexpr std::string_view kVorbisId = "\x01vorbis";
constexpr std::string_view kVorbisComment = "\x03vorbis";
constexpr std::string_view kOpusHead = "OpusHead";
constexpr std::string_view kOpusTags = "OpusTags";
constexpr std::string_view kOggFlacHead =
    "\x7F"
    "FLAC";
// What of a first packet is read: the longest identification header here, Ogg FLAC's.
constexpr std::size_t kFirstPacketPrefix = 51;
constexpr std::size_t kVorbisIdSize = 28;
constexpr std::size_t kOpusHeadSize = 19;
// Opus decodes, and counts its granule positions, at 48 kHz whatever rate was encoded; the
// header's input rate only records the source's.
constexpr std::int32_t kOpusClockHz = 48000;
// Ogg FLAC: "\x7FFLAC", version (2), header packet count (2), "fLaC", STREAMINFO's block
// header, STREAMINFO.
constexpr std::size_t kOggFlacCountAt = 7;
constexpr std::size_t kOggFlacStreamInfoAt = 17;
constexpr int kMaxFlacHeaderPackets = 64;

// Where the header packets end and the audio pages begin, when the walk got that far.
struct HeaderWalk {
  TagTexts Tags;
  std::optional<std::uint64_t> AudioStart;
};

std::uint32_t le16(std::string_view bytes) {
  return std::uint32_t{static_cast<unsigned char>(bytes[0])} |
         std::uint32_t{static_cast<unsigned char>(bytes[1])} << 8;
}

// The comment packet right after the identification header, led by `magic`, and `more` header
// packets after it.
HeaderWalk read_comment_packet(OggPacketStream& packets, std::string_view magic, int more) {
  HeaderWalk walk;
  if (!packets.next_packet()) return walk;
  std::string lead;
  if (packets.read(magic.size(), lead) != magic.size() || lead != magic) return walk;
  walk.Tags = ReadVorbisComment(packets);
  for (int i = 0; i < more; ++i) {
    if (!packets.next_packet()) return walk;
  }
  if (packets.finish_packet()) walk.AudioStart = packets.page_end();
  return walk;
}

// Ogg FLAC's header packets after the first: metadata blocks, the comment block among them,
// the last one flagged.
HeaderWalk read_flac_headers(OggPacketStream& packets, int count) {
  HeaderWalk walk;
  bool comment_read = false;
  for (int i = 0; i < std::min(count == 0 ? kMaxFlacHeaderPackets : count, kMaxFlacHeaderPackets);
       ++i) {
    if (!packets.next_packet()) return walk;
    std::string header;
    if (packets.read(4, header) != 4) return walk;
    if ((header[0] & 0x7F) == 4 && !comment_read) {
      walk.Tags = ReadVorbisComment(packets);
      comment_read = true;
    } else {
      // By the block's size, so a picture's pages are passed over in one step.
      packets.skip(ReadBe24(header.substr(1)));
    }
    if ((header[0] & 0x80) != 0) break;
  }
  if (packets.finish_packet()) walk.AudioStart = packets.page_end();
  return walk;
}

std::optional<std::uint64_t> last_granule(FileWindow& window, const OggPacketStream& packets) {
  return LastGranule(window, packets.serial(), packets.page_end());
}

// The nominal bitrate, as the peers show it: where it is missing or out of the bounds the
// header also gives, those decide.
std::int32_t vorbis_stated_bps(std::string_view id) {
  const auto signed_field = [&](std::size_t at) {
    return std::max<std::int64_t>(0, static_cast<std::int32_t>(ReadLe32(id.substr(at))));
  };
  const std::int64_t maximum = signed_field(16);
  const std::int64_t nominal = signed_field(20);
  const std::int64_t minimum = signed_field(24);
  if (nominal == 0) return static_cast<std::int32_t>((maximum + minimum) / 2);
  if (maximum != 0 && maximum < nominal) return static_cast<std::int32_t>(maximum);
  if (minimum > nominal) return static_cast<std::int32_t>(minimum);
  return static_cast<std::int32_t>(nominal);
}

FileFacts read_vorbis(FileWindow& window, OggPacketStream& packets, std::string_view id) {
  FileFacts facts;
  // The setup header follows the comment packet.
  HeaderWalk walk = read_comment_packet(packets, kVorbisComment, 1);
  facts.Tags = std::move(walk.Tags);
  if (id.size() < kVorbisIdSize) return facts;
  const std::uint32_t rate = ReadLe32(id.substr(12));
  if (rate == 0 || rate > std::numeric_limits<std::int32_t>::max()) return facts;
  const auto granule = last_granule(window, packets);
  AudioFacts audio = XiphAudio("ogg", "vorbis", granule, rate);
  audio.SamplingRateHz = static_cast<std::int32_t>(rate);
  audio.Channels = static_cast<unsigned char>(id[11]);
  const std::int32_t stated = vorbis_stated_bps(id);
  if (stated > 0) {
    audio.BitrateKbps = stated / 1000;
  } else {
    audio.BitrateKbps = AverageKbpsAfter(window, walk.AudioStart, SecondsOf(granule, rate));
  }
  facts.Audio = audio;
  return facts;
}

FileFacts read_opus(FileWindow& window, OggPacketStream& packets, std::string_view head) {
  FileFacts facts;
  HeaderWalk walk = read_comment_packet(packets, kOpusTags, 0);
  facts.Tags = std::move(walk.Tags);
  if (head.size() < kOpusHeadSize) return facts;
  const std::uint32_t pre_skip = le16(head.substr(10));
  std::optional<std::uint64_t> played = last_granule(window, packets);
  if (played) *played -= std::min<std::uint64_t>(*played, pre_skip);
  AudioFacts audio = XiphAudio("ogg", "opus", played, kOpusClockHz);
  audio.SamplingRateHz = kOpusClockHz;
  audio.Channels = static_cast<unsigned char>(head[9]);
  audio.BitrateKbps = AverageKbpsAfter(window, walk.AudioStart, SecondsOf(played, kOpusClockHz));
  facts.Audio = audio;
  return facts;
}

FileFacts read_ogg_flac(FileWindow& window, OggPacketStream& packets, std::string_view head) {
  FileFacts facts;
  HeaderWalk walk =
      read_flac_headers(packets, head.size() >= kOggFlacCountAt + 2
                                     ? static_cast<int>(ReadBe16(head.substr(kOggFlacCountAt)))
                                     : 0);
  facts.Tags = std::move(walk.Tags);
  const auto info = ParseStreamInfo(head.substr(std::min(head.size(), kOggFlacStreamInfoAt)));
  if (!info) return facts;
  std::optional<std::uint64_t> samples;
  if (info->TotalSamples != 0) {
    samples = info->TotalSamples;
  } else {
    samples = last_granule(window, packets);
  }
  const auto rate = static_cast<std::uint32_t>(info->SamplingRateHz);
  AudioFacts audio = XiphAudio("ogg", "flac", samples, rate);
  audio.SamplingRateHz = info->SamplingRateHz;
  audio.Channels = info->Channels;
  audio.BitrateKbps = AverageKbpsAfter(window, walk.AudioStart, SecondsOf(samples, rate));
  facts.Audio = audio;
  return facts;
}

}  // namespace

bool IsOgg(std::string_view head) { return head.starts_with(kOggMagic); }

FileFacts ReadOggFile(fileio::RandomAccessFile& file) {
  FileWindow window(file);
  OggPacketStream packets(window);
  if (!packets.next_packet()) return {};
  std::string head;
  packets.read(kFirstPacketPrefix, head);
  FileFacts facts;
  if (head.starts_with(kVorbisId)) {
    facts = read_vorbis(window, packets, head);
  } else if (head.starts_with(kOpusHead)) {
    facts = read_opus(window, packets, head);
  } else if (head.starts_with(kOggFlacHead)) {
    facts = read_ogg_flac(window, packets, head);
  }
  // Facts measured after a read came short may not be this file's.
  if (window.came_short()) facts.Audio.reset();
  return facts;
}

}  // namespace mp3info

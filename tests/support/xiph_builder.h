#pragma once

// Writers of FLAC and Ogg (Vorbis, Opus, FLAC) file bytes for tests: Vorbis comments,
// STREAMINFO and other metadata blocks, identification headers, and Ogg pages with their
// checksums, a packet spanning as many pages as it needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/mp3_builder.h"

namespace fixtures {

// A Vorbis comment: the vendor, then each "KEY=value" comment as given.
std::string vorbis_comment(std::string_view vendor, const std::vector<std::string>& comments);

// A STREAMINFO body (34 bytes).
std::string flac_stream_info(std::uint32_t rate, std::uint32_t channels,
                             std::uint64_t total_samples, std::uint32_t bits_per_sample = 16);
// A metadata block: its header (last flag, type, 24-bit size) and body. `claimed_size` is
// written instead of the body's size when given.
std::string flac_block(int type, std::string_view body, bool last, std::int64_t claimed_size = -1);
constexpr int kFlacStreamInfo = 0;
constexpr int kFlacPadding = 1;
constexpr int kFlacVorbisComment = 4;
constexpr int kFlacPicture = 6;

// An Ogg page whose body is `segments` laced as `lacing` says.
std::string ogg_page(std::uint32_t serial, std::uint32_t sequence, std::uint64_t granule,
                     std::uint8_t flags, const std::vector<std::uint8_t>& lacing,
                     std::string_view body);
constexpr std::uint64_t kOggNoGranule = ~std::uint64_t{0};

// Pages holding `packets` of one stream, each packet starting a page; a packet longer than
// `page_body` bytes goes on over further pages. Pages where a packet ends carry `granule`
// (the first page of the stream is flagged as its beginning when `sequence` is 0).
struct OggPagesOut {
  std::string Bytes;
  std::uint32_t NextSequence;
};
OggPagesOut ogg_pages(std::uint32_t serial, std::uint32_t sequence,
                      const std::vector<std::string>& packets, std::uint64_t granule,
                      std::size_t page_body = 4080);

std::string vorbis_id_header(std::uint8_t channels, std::uint32_t rate, std::int32_t nominal,
                             std::int32_t maximum = 0, std::int32_t minimum = 0);
std::string opus_head(std::uint8_t channels, std::uint16_t pre_skip, std::uint32_t input_rate);
// Ogg FLAC's first packet: the mapping's header, "fLaC" and the STREAMINFO block.
std::string ogg_flac_head(std::string_view stream_info, std::uint16_t header_packets);

// A whole Ogg file of one stream: the header packets, then `audio_pages` audio packets of
// `audio_packet` bytes each, the last ending at `last_granule`.
std::string ogg_file(const std::vector<std::string>& headers, std::size_t audio_pages,
                     std::size_t audio_packet, std::uint64_t last_granule,
                     std::uint32_t serial = 0x1234);

}  // namespace fixtures

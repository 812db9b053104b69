/*
 * Builds FLAC and Ogg byte streams for tests. ogg_file drives the Ogg path: it passes header
 * packets to ogg_pages, which splits each packet over pages and calls ogg_page; ogg_page lays out
 * the header and lacing, then patches in the checksum from ogg_checksum. On the FLAC side,
 * flac_stream_info packs the STREAMINFO bit fields and flac_block wraps a body in a block header;
 * ogg_flac_head joins the two for Ogg FLAC.
 */
#include "support/xiph_builder.h"

#include <algorithm>

namespace fixtures {
namespace {

// Bit by bit, apart from the reader's table.
std::uint32_t ogg_checksum(std::string_view page) {
  // Ogg's CRC-32 is computed most significant bit first, with polynomial 0x04C11DB7, a zero start
  // and no final XOR; each byte enters the top eight bits.
  std::uint32_t crc = 0;
  for (const char c : page) {
    crc ^= std::uint32_t{static_cast<unsigned char>(c)} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

}  // namespace

std::string vorbis_comment(std::string_view vendor, const std::vector<std::string>& comments) {
  std::string out = le32(static_cast<std::uint32_t>(vendor.size())) + std::string(vendor);
  out += le32(static_cast<std::uint32_t>(comments.size()));
  for (const std::string& comment : comments) {
    out += le32(static_cast<std::uint32_t>(comment.size())) + comment;
  }
  return out;
}

std::string flac_stream_info(std::uint32_t rate, std::uint32_t channels,
                             std::uint64_t total_samples, std::uint32_t bits_per_sample) {
  std::string out = {0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0};  // block sizes 4096, frame sizes
  // The 20-bit rate, 3-bit channels less one, 5-bit bits less one and 36-bit sample count run
  // across byte edges. For 44100 Hz, stereo, 16 bits, these bytes are 0x0A, 0xC4, 0x42, and the
  // next has 0xF as its high nibble.
  out += static_cast<char>(rate >> 12);
  out += static_cast<char>(rate >> 4);
  out += static_cast<char>((rate & 0x0F) << 4 | (channels - 1) << 1 | (bits_per_sample - 1) >> 4);
  out += static_cast<char>(((bits_per_sample - 1) & 0x0F) << 4 | (total_samples >> 32 & 0x0F));
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(total_samples >> shift);
  out += std::string(16, '\x5A');  // the audio's checksum
  return out;
}

std::string flac_block(int type, std::string_view body, bool last, std::int64_t claimed_size) {
  // A negative claimed_size means none was given; either size is written as 24 bits.
  const auto size = static_cast<std::uint32_t>(claimed_size >= 0 ? claimed_size : body.size());
  std::string out = {static_cast<char>((last ? 0x80 : 0) | type), static_cast<char>(size >> 16),
                     static_cast<char>(size >> 8), static_cast<char>(size)};
  return out + std::string(body);
}

std::string ogg_page(std::uint32_t serial, std::uint32_t sequence, std::uint64_t granule,
                     std::uint8_t flags, const std::vector<std::uint8_t>& lacing,
                     std::string_view body) {
  std::string page = "OggS";
  page += '\0';
  page += static_cast<char>(flags);
  // The checksum field is written as zero because the CRC is taken over the page with it zeroed.
  page += le64(granule) + le32(serial) + le32(sequence) + le32(0);
  page += static_cast<char>(lacing.size());
  for (const std::uint8_t size : lacing) page += static_cast<char>(size);
  page += body;
  const std::string crc = le32(ogg_checksum(page));
  // Offset 22 follows capture pattern 4, version 1, flags 1, granule 8, serial 4 and sequence 4.
  page.replace(22, 4, crc);
  return page;
}

OggPagesOut ogg_pages(std::uint32_t serial, std::uint32_t sequence,
                      const std::vector<std::string>& packets, std::uint64_t granule,
                      std::size_t page_body) {
  // Rounding down to a multiple of 255, at least 255, keeps every full page's lacing all 255s.
  // 4080 stays 16 segments; 1000 becomes 765.
  page_body = std::max<std::size_t>(255, page_body / 255 * 255);
  OggPagesOut out{"", sequence};
  for (const std::string& packet : packets) {
    std::size_t at = 0;
    bool continued = false;
    while (true) {
      const std::size_t piece = std::min(page_body, packet.size() - at);
      // The test is strict, so a packet exactly page_body long ends on a further page carrying an
      // empty piece laced as 0. A 5000-byte packet gives a 4080-byte page with no granule, then
      // 920 bytes laced 255, 255, 255, 155.
      const bool ends = packet.size() - at < page_body;
      std::vector<std::uint8_t> lacing(piece / 255, 255);
      if (ends) lacing.push_back(static_cast<std::uint8_t>(piece % 255));
      // 0x01 marks a continued packet; 0x02 marks the stream's beginning, only on sequence 0.
      const std::uint8_t flags = (continued ? 0x01 : 0) | (out.NextSequence == 0 ? 0x02 : 0);
      out.Bytes += ogg_page(serial, out.NextSequence++, ends ? granule : kOggNoGranule, flags,
                            lacing, std::string_view(packet).substr(at, piece));
      at += piece;
      continued = true;
      if (ends) break;
    }
  }
  return out;
}

std::string vorbis_id_header(std::uint8_t channels, std::uint32_t rate, std::int32_t nominal,
                             std::int32_t maximum, std::int32_t minimum) {
  std::string out = "\x01vorbis" + le32(0);
  out += static_cast<char>(channels);
  // The bitrates are stored as maximum, nominal, minimum, not in the parameters' order.
  out += le32(rate) + le32(static_cast<std::uint32_t>(maximum)) +
         le32(static_cast<std::uint32_t>(nominal)) + le32(static_cast<std::uint32_t>(minimum));
  out += "\xB8\x01";  // block sizes, framing
  return out;
}

std::string opus_head(std::uint8_t channels, std::uint16_t pre_skip, std::uint32_t input_rate) {
  std::string out = "OpusHead\x01";
  out += static_cast<char>(channels);
  // Pre-skip and input rate are followed by an output gain of zero.
  out += le16(pre_skip) + le32(input_rate) + le16(0);
  out += '\0';  // mapping family
  return out;
}

std::string ogg_flac_head(std::string_view stream_info, std::uint16_t header_packets) {
  std::string out =
      "\x7F"
      "FLAC\x01";
  out += '\0';
  // The header packet count is big-endian, after mapping version 1.0.
  out += static_cast<char>(header_packets >> 8);
  out += static_cast<char>(header_packets & 0xFF);
  out += "fLaC" + flac_block(0, stream_info, false);
  return out;
}

std::string ogg_file(const std::vector<std::string>& headers, std::size_t audio_pages,
                     std::size_t audio_packet, std::uint64_t last_granule, std::uint32_t serial) {
  // The first header alone on the first page, the rest from the second on.
  OggPagesOut pages = ogg_pages(serial, 0, {headers.front()}, 0);
  std::string bytes = pages.Bytes;
  pages = ogg_pages(serial, pages.NextSequence,
                    std::vector<std::string>(headers.begin() + 1, headers.end()), 0);
  bytes += pages.Bytes;
  std::uint32_t sequence = pages.NextSequence;
  for (std::size_t i = 1; i <= audio_pages; ++i) {
    // The granule rises linearly so the last page ends exactly at last_granule: 4 pages toward
    // 1000 give 250, 500, 750, 1000.
    const std::uint64_t granule = last_granule * i / audio_pages;
    const std::string packet(audio_packet, static_cast<char>('a' + i % 26));
    // 0x04 marks the stream's end on the last audio page; each audio packet stays whole on one
    // page.
    std::uint8_t flags = i == audio_pages ? 0x04 : 0;
    std::vector<std::uint8_t> lacing(audio_packet / 255, 255);
    lacing.push_back(static_cast<std::uint8_t>(audio_packet % 255));
    bytes += ogg_page(serial, sequence++, granule, flags, lacing, packet);
  }
  return bytes;
}

}  // namespace fixtures

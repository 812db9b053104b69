/*
 * Builds MP4 bytes bottom-up: each function returns a finished box as a string, and callers nest
 * boxes by passing one box's bytes as another's payload, so every size comes from the real payload
 * at the moment it is wrapped. mp4_trak assembles a sound track and picks an esds or an ALAC
 * cookie by entry name; mp4_udta and mp4_file wrap items and moov children into a whole file. No
 * state is shared between calls.
 */
#include "support/mp4_builder.h"

namespace fixtures {

std::string be16(std::uint16_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string be64(std::uint64_t value) {
  return be32(static_cast<std::uint32_t>(value >> 32)) + be32(static_cast<std::uint32_t>(value));
}

std::string mp4_box(std::string_view type, std::string_view payload) {
  // The size counts the 8 header bytes, so an empty payload gives 8; a payload too large for 32
  // bits has its size truncated.
  return be32(static_cast<std::uint32_t>(payload.size() + 8)) + std::string(type) +
         std::string(payload);
}

std::string mp4_large_box(std::string_view type, std::string_view payload) {
  // Size 1 marks the 64-bit form, whose size counts 16 header bytes, e.g. 16 for an empty payload.
  return be32(1) + std::string(type) + be64(payload.size() + 16) + std::string(payload);
}

std::string mp4_full_box(std::string_view type, std::uint8_t version, std::string_view payload) {
  return mp4_box(type, std::string(1, static_cast<char>(version)) + std::string(3, '\0') +
                           std::string(payload));
}

std::string mp4_item(std::string_view type, std::string_view value, std::uint32_t data_type) {
  // The data atom holds the type word, a zero locale word, then the value bytes.
  return mp4_box(type, mp4_box("data", be32(data_type) + be32(0) + std::string(value)));
}

std::string mp4_track_item(std::uint16_t track, std::uint16_t total) {
  // E.g. track 3 of 12 gives 00 00 00 03 00 0C 00 00.
  return mp4_item("trkn", be16(0) + be16(track) + be16(total) + be16(0), 0);
}

std::string mp4_genre_number_item(std::uint16_t number) {
  return mp4_item("gnre", be16(number), 0);
}

std::string mp4_udta(std::string_view items, bool meta_full_box) {
  const std::string hdlr =
      mp4_full_box("hdlr", 0, be32(0) + "mdir" + "appl" + std::string(9, '\0'));
  const std::string children = hdlr + mp4_box("ilst", items);
  const std::string meta =
      meta_full_box ? mp4_full_box("meta", 0, children) : mp4_box("meta", children);
  return mp4_box("udta", meta);
}

namespace {

std::string descriptor(std::uint8_t tag, std::string_view body) {
  // The four-byte length form ffmpeg writes.
  const auto size = static_cast<std::uint32_t>(body.size());
  std::string out(1, static_cast<char>(tag));
  // Each of the first three length bytes carries seven bits with 0x80 set, e.g. a 300-byte body
  // gives 80 80 82 2C; sizes above 2^28 - 1 lose their high bits.
  out += static_cast<char>(0x80 | (size >> 21 & 0x7F));
  out += static_cast<char>(0x80 | (size >> 14 & 0x7F));
  out += static_cast<char>(0x80 | (size >> 7 & 0x7F));
  out += static_cast<char>(size & 0x7F);
  return out + std::string(body);
}

std::string esds(const Mp4Track& track) {
  // AAC LC, 44100 Hz, the channels as the configuration.
  const std::string audio_specific_config = {0x12, static_cast<char>(track.Channels << 3)};
  const std::string decoder_config = std::string("\x40\x15", 2) + std::string(3, '\0') +
                                     be32(track.MaxBitrate) + be32(track.AverageBitrate) +
                                     descriptor(0x05, audio_specific_config);
  const std::string es =
      be16(1) + std::string(1, '\0') + descriptor(0x04, decoder_config) + descriptor(0x06, "\x02");
  return mp4_full_box("esds", 0, descriptor(0x03, es));
}

std::string alac_cookie(const Mp4Track& track) {
  // Only the channel count, the average bitrate and CookieRate vary, so the cookie's rate can
  // disagree with the entry's and the mdhd's.
  std::string cookie = be32(4096) + std::string(1, '\0') + "\x10\x28\x0a\x0e";
  cookie += static_cast<char>(track.Channels);
  cookie += be16(255) + be32(0) + be32(track.AverageBitrate) + be32(track.CookieRate);
  return mp4_full_box("alac", 0, cookie);
}

}  // namespace

std::string mp4_trak(const Mp4Track& track) {
  // The rate is written as 16.16 fixed point: 44100 gives AC 44 00 00, while a rate above 65535
  // cannot fit and is written as 0.
  const std::string entry_fields = std::string(6, '\0') + be16(1) + std::string(8, '\0') +
                                   be16(track.EntryChannels) + be16(16) + be32(0) +
                                   be32(track.Rate > 0xFFFF ? 0 : track.Rate << 16);
  // Any entry other than "alac" gets an esds, even one that is not "mp4a".
  const std::string codec_box = track.Entry == "alac" ? alac_cookie(track) : esds(track);
  const std::string stsd =
      mp4_full_box("stsd", 0, be32(1) + mp4_box(track.Entry, entry_fields + codec_box));
  // Empty stts and stsz tables leave the track without samples.
  const std::string stbl = mp4_box(
      "stbl", stsd + mp4_full_box("stts", 0, be32(0)) + mp4_full_box("stsz", 0, be32(0) + be32(0)));
  const std::string minf = mp4_box("minf", mp4_full_box("smhd", 0, be32(0)) + stbl);
  // Version 0 stores 32-bit times, so a Duration of 2^32 is written as 0 there; version 1 keeps
  // all 64 bits.
  const std::string times = track.MdhdVersion == 1
                                ? be64(0) + be64(0) + be32(track.Timescale) + be64(track.Duration)
                                : be32(0) + be32(0) + be32(track.Timescale) +
                                      be32(static_cast<std::uint32_t>(track.Duration));
  const std::string mdhd = mp4_full_box("mdhd", track.MdhdVersion, times + be32(0x55C40000));
  const std::string hdlr = mp4_full_box(
      "hdlr", 0, be32(0) + std::string(track.Handler) + std::string(12, '\0') + "Sound");
  // tkhd is 84 zero bytes, its version and flags included.
  return mp4_box("trak",
                 mp4_box("tkhd", std::string(84, '\0')) + mp4_box("mdia", mdhd + hdlr + minf));
}

std::string mp4_file(const Mp4File& file) {
  const std::string ftyp = mp4_box("ftyp", std::string("M4A ") + be32(0x200) + "M4A isom");
  const std::string moov = mp4_box("moov", file.Moov);
  const std::string mdat =
      mp4_box("mdat", std::string(static_cast<std::size_t>(file.MediaBytes), '\0'));
  // MoovLast puts moov after the media data instead of before it.
  return ftyp + (file.MoovLast ? mdat + moov : moov + mdat);
}

}  // namespace fixtures

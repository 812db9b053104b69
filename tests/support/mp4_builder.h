#pragma once

// MP4 files built in code for the MP4 reader's tests: boxes, ilst items, an audio track.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/mp3_builder.h"  // be32

namespace fixtures {

// A box: 32-bit size, type, payload.
std::string mp4_box(std::string_view type, std::string_view payload);
// The same with size 1 and a 64-bit size after the type.
std::string mp4_large_box(std::string_view type, std::string_view payload);
// A full box: version and 24 bits of flags before the payload.
std::string mp4_full_box(std::string_view type, std::uint8_t version, std::string_view payload);

std::string be16(std::uint16_t value);
std::string be64(std::uint64_t value);

// An ilst item holding one data atom of the given type (1 UTF-8, 0 implicit, 2 UTF-16).
std::string mp4_item(std::string_view type, std::string_view value, std::uint32_t data_type = 1);
std::string mp4_track_item(std::uint16_t track, std::uint16_t total);
std::string mp4_genre_number_item(std::uint16_t number);

// moov/udta/meta/ilst around the items; `meta_full_box` false leaves out meta's version and
// flags, as some writers do.
std::string mp4_udta(std::string_view items, bool meta_full_box = true);

struct Mp4Track {
  std::string_view Handler = "soun";
  std::string_view Entry = "mp4a";  // "mp4a" with esds, "alac" with its cookie
  std::uint32_t Rate = 44100;
  std::uint16_t Channels = 2;       // in the AudioSpecificConfig or the ALAC cookie
  std::uint16_t EntryChannels = 2;  // in the sample entry, a template writers leave at 2
  std::uint32_t Timescale = 44100;
  std::uint64_t Duration = 44100 * 3;
  std::uint8_t MdhdVersion = 0;
  std::uint32_t AverageBitrate = 128000;
  std::uint32_t MaxBitrate = 128000;
  std::uint32_t CookieRate = 44100;  // ALAC's own
};
std::string mp4_trak(const Mp4Track& track);

struct Mp4File {
  std::string Moov;               // moov's children
  std::uint64_t MediaBytes = 64;  // the mdat payload, zeros
  bool MoovLast = false;
};
// ftyp, then moov and mdat in the order asked.
std::string mp4_file(const Mp4File& file);

}  // namespace fixtures

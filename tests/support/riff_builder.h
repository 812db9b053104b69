#pragma once

// Chunked PCM containers built in code for the readers' tests: WAV (and RF64), AIFF, DSF.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "support/mp3_builder.h"

namespace fixtures {

// A little-endian (RIFF) chunk: identifier, size, the data and a pad byte where the size is odd.
std::string riff_chunk(std::string_view id, std::string_view data);
// The same with a size other than the data's.
std::string riff_chunk_claiming(std::string_view id, std::uint32_t claimed_size,
                                std::string_view data);
// A big-endian (IFF) chunk, as AIFF writes them.
std::string iff_chunk(std::string_view id, std::string_view data);

// "RIFF", the size of what follows, "WAVE", then `chunks`.
std::string wav_file(std::string_view chunks);

// A `fmt ` chunk's data: format tag, channels, rate, the average bytes a second and the block
// size that follow from the bits per sample.
std::string wav_format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint16_t bits);
// The same with the average bytes a second and block size given.
std::string wav_format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint32_t average_bytes, std::uint16_t block_align, std::uint16_t bits);
// WAVE_FORMAT_EXTENSIBLE with `sub_format` as its sub-format's tag.
std::string wav_format_extensible(std::uint16_t sub_format, std::uint16_t channels,
                                  std::uint32_t rate, std::uint16_t bits);

// A LIST chunk of type INFO holding one sub-chunk for each (identifier, text); each text is
// stored with a terminating zero.
std::string info_list(std::initializer_list<std::pair<std::string_view, std::string_view>> items);

// The 80-bit extended form of a whole number of hertz.
std::string extended_rate(std::uint32_t hz);
// "FORM", the size, "AIFF" or "AIFC", then `chunks`.
std::string aiff_file(std::string_view chunks, bool aifc = false);
// A COMM chunk's data; with `compression` (four bytes) and an empty name, AIFF-C's.
std::string aiff_comm(std::uint16_t channels, std::uint32_t frames, std::uint16_t bits,
                      std::uint32_t rate, std::string_view compression = {});

// A DSF file of the given rate, channels and samples a channel, `sound_bytes` of audio data,
// and `metadata` (an ID3v2 tag) after it, where the DSD chunk's pointer leads.
std::string dsf_file(std::uint32_t rate, std::uint32_t channels, std::uint64_t samples,
                     std::size_t sound_bytes, std::string_view metadata);

}  // namespace fixtures

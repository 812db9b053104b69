#pragma once

// Builds the APEv2 tag and the starts of Monkey's Audio, WavPack and Musepack files in code,
// for the readers' tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mp3info/common/facts.h"
#include "support/mp3_builder.h"

namespace fixtures {

// The texts a reader should find, in TagTexts' order.
mp3info::TagTexts tag_texts(std::string title, std::string artist = "", std::string album = "",
                            std::string year = "", std::string track = "", std::string genre = "");
// The audio facts a reader of the family should find: `format` names container and codec, VBR.
// The time in whole seconds and in milliseconds.
mp3info::AudioFacts family_audio(std::string_view format, std::int32_t kbps, std::int32_t rate,
                                 std::int32_t seconds, std::int64_t milliseconds,
                                 std::int32_t channels);

// Item flags: bits 1-2 the kind of value.
inline constexpr std::uint32_t kApeBinaryItem = 0x2, kApeLocatorItem = 0x4;

// An APEv2 tag: items in the order given, a header unless left out, the footer's size and item
// count true unless a claim is given.
class Apev2Builder {
 public:
  Apev2Builder& item(std::string_view key, std::string_view value, std::uint32_t flags = 0);
  // An item whose value size field claims `claimed_size` over the `value` it holds.
  Apev2Builder& item_claiming(std::string_view key, std::string_view value,
                              std::uint32_t claimed_size);
  Apev2Builder& version(std::uint32_t version);
  Apev2Builder& without_header();
  Apev2Builder& claimed_size(std::uint32_t size);
  Apev2Builder& claimed_count(std::uint32_t count);
  std::string build() const;

 private:
  std::string items_;
  std::uint32_t count_ = 0;
  std::uint32_t version_ = 2000;
  bool with_header_ = true;
  std::optional<std::uint32_t> claimed_size_;
  std::optional<std::uint32_t> claimed_count_;
};

// The 76 bytes of a Monkey's Audio descriptor and header (version 3980 on), or the 32 bytes of
// the older header.
struct MonkeysAudioFields {
  std::uint16_t version = 3990;
  std::uint16_t compression = 2000;
  std::uint32_t blocks_per_frame = 73728 * 4;  // only in the newer header
  std::uint32_t final_frame_blocks = 0;
  std::uint32_t total_frames = 0;
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 44100;
};
std::string monkeys_audio_header(const MonkeysAudioFields& fields);

// A WavPack block header and its sub-blocks; the block size counts them truly.
struct WavPackFields {
  std::uint32_t flags = 0;
  std::uint32_t total_samples = 0;
  std::uint8_t total_samples_high = 0;
  std::string sub_blocks{};
};
std::string wavpack_block(const WavPackFields& fields);
// A sub-block of `id` holding `data` (padded to whole 16-bit words, the odd-size bit set).
std::string wavpack_sub_block(std::uint8_t id, std::string_view data);
// The rate index into the flags' bits 23-26.
constexpr std::uint32_t wavpack_rate_flags(std::uint32_t index) { return index << 23; }

// Musepack SV8: "MPCK", an "EI" packet, the stream header "SH", "RG", then one audio packet.
struct MusepackSv8Fields {
  std::uint64_t samples = 0;
  std::uint64_t beginning_silence = 0;
  std::uint8_t rate_index = 0;
  std::uint8_t channels = 2;
};
std::string musepack_sv8_stream(const MusepackSv8Fields& fields);
// A packet: key, whole size as Musepack's number, data.
std::string musepack_packet(std::string_view key, std::string_view data);
// Musepack SV7: "MP+", version 7, the frame count, the rate index in the flags.
std::string musepack_sv7_header(std::uint32_t frames, std::uint8_t rate_index);

}  // namespace fixtures

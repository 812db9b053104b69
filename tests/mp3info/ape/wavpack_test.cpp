/*
 * Checks IsWavPack and ReadWavPackFile on one block from wavpack_block, followed by the 200,000
 * filler bytes of kAudio and sometimes APEv2 and ID3v1 tags. The rate comes from a table index in
 * the flags, or from a rate sub-block when that index has no rate. The channels come from the mono
 * flag or a channel sub-block, and the length comes from total samples, which may be 40-bit or
 * unknown. Sub-block sizes running past the block must not be followed.
 */
#include "mp3info/ape/wavpack.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ape_builder.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::wavpack_block;
using fixtures::wavpack_rate_flags;
using fixtures::wavpack_sub_block;
using namespace std::string_view_literals;

AudioFacts wavpack_audio(std::int32_t kbps, std::int32_t rate, std::int32_t seconds,
                         std::int64_t milliseconds, std::int32_t channels) {
  return fixtures::family_audio("wavpack", kbps, rate, seconds, milliseconds, channels);
}

const std::string kAudio(200'000, '\x55');

// Only the audio facts, since most cases here vary the block header alone.
std::optional<AudioFacts> read_audio(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadWavPackFile(file).Audio;
}

TEST(IsWavPack, KnowsTheMagic) {
  // The four letters with the bytes that follow pass; three letters, or another format's magic, do
  // not.
  EXPECT_TRUE(IsWavPack("wvpk\x10\0\0\0"));
  EXPECT_FALSE(IsWavPack("wvp"));
  EXPECT_FALSE(IsWavPack("MPCK"));
}

TEST(ReadWavPackFile, TakesTheTagsAtTheEndAndLeavesThemOutOfTheBitrate) {
  // 883,234 samples at 44.1 kHz: 20.03 s; 200,032 bytes of audio: 79.9 kbps.
  const std::string file =
      wavpack_block({.flags = wavpack_rate_flags(9), .total_samples = 883'234}) + kAudio +
      fixtures::Apev2Builder().item("Title", "Title").item("Track", "3").build() +
      fixtures::id3v1_tag({.title = "v1 title", .year = "1999"});
  fixtures::BytesFile bytes(file);
  const FileFacts facts = ReadWavPackFile(bytes);
  // Track from APEv2 and year from ID3v1 fill separate items, and the APEv2 title wins over the
  // ID3v1 one.
  EXPECT_EQ(facts.Tags, fixtures::tag_texts("Title", "", "", "1999", "3"));
  // 883,234 / 44,100 = 20.027 s; 200,032 × 8 / 20.027 = 79,904 bps, so 79 kbps, with the tags'
  // bytes not counted.
  EXPECT_EQ(facts.Audio, wavpack_audio(79, 44100, 20, 20027, 2));
}

TEST(ReadWavPackFile, RateAndChannelsFromTheFlagsOrTheSubBlocks) {
  // kMono is the flag bit that makes one channel; rate index 15 is where the flags' table has no
  // rate.
  constexpr std::uint32_t kMono = 0x4, kOwnRate = 15;
  struct Case {
    const char* shows;
    std::string block;
    AudioFacts expected;
  } const cases[] = {
      {"mono flag",
       wavpack_block({.flags = wavpack_rate_flags(9) | kMono, .total_samples = 883'234}),
       wavpack_audio(79, 44100, 20, 20027, 1)},
      {"channel sub-block",
       wavpack_block({.flags = wavpack_rate_flags(9),
                      .total_samples = 883'234,
                      .sub_blocks = wavpack_sub_block(0x0D, "\x06\x3F")}),
       wavpack_audio(79, 44100, 20, 20027, 6)},
      // 370,350 samples at 12,345 Hz: 30 s; 200,038 bytes: 53.3 kbps.
      {"rate sub-block where the table has none",
       wavpack_block({.flags = wavpack_rate_flags(kOwnRate),
                      .total_samples = 370'350,
                      .sub_blocks = wavpack_sub_block(0x27, "\x39\x30\x00"sv)}),
       wavpack_audio(53, 12345, 30, 30000, 2)},
      {"no rate at all",
       wavpack_block({.flags = wavpack_rate_flags(kOwnRate), .total_samples = 100}),
       wavpack_audio(-1, -1, -1, -1, 2)},
      {"total samples not known",
       wavpack_block({.flags = wavpack_rate_flags(9), .total_samples = 0xFFFFFFFF}),
       wavpack_audio(-1, 44100, -1, -1, 2)},
      // The top byte counts units of 2^32 - 1: 4,294,967,300 samples at 192 kHz.
      {"40-bit total samples",
       wavpack_block(
           {.flags = wavpack_rate_flags(14), .total_samples = 5, .total_samples_high = 1}),
       wavpack_audio(0, 192000, 22369, 22369621, 2)},
  };
  // The 12,345 Hz case: 370,350 / 12,345 = 30 s and 200,038 × 8 / 30 = 53 kbps. All-ones total
  // samples means the length is unknown. In the 40-bit case, 1 × (2^32 − 1) + 5 samples at 192 kHz
  // give 22,369.6 s, so 200,032 bytes truncate to 0 kbps.
  for (const Case& c : cases) {
    EXPECT_EQ(read_audio(c.block + kAudio), c.expected) << c.shows;
  }
}

TEST(ReadWavPackFile, SubBlockSizesPastTheBlockAreNotFollowed) {
  // The channel sub-block claims a size running past the block, so it is not read and 2 channels
  // stay.
  const std::string lying = wavpack_block(
      {.flags = wavpack_rate_flags(9), .total_samples = 44100, .sub_blocks = "\x0D\x7F\x06\x00"});
  EXPECT_EQ(read_audio(lying + kAudio)->Channels, 2);
  // The same with a large-size sub-block whose size also runs past the block.
  const std::string large = wavpack_block({.flags = wavpack_rate_flags(9),
                                           .total_samples = 44100,
                                           .sub_blocks = "\x8D\xFF\xFF\xFF\x06"});
  EXPECT_EQ(read_audio(large + kAudio)->Channels, 2);
}

}  // namespace
}  // namespace mp3info

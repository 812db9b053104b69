/*
 * Checks IsApe and ReadApeFile on files built in memory. Each file is a header from
 * monkeys_audio_header, filler audio bytes and, in one case, APEv2 and ID3v1 tags. read_ape reads
 * each file through a BytesFile, and the whole AudioFacts is compared with one from ape_audio,
 * where -1 marks a value the header could not give. Time is total blocks over the sample rate, and
 * bitrate is header and audio bytes over that time, both truncated.
 */
#include "mp3info/ape/monkeys_audio.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ape_builder.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::MonkeysAudioFields;

// The expected facts of the "ape" family; in the cases below, -1 stands for a value reported as
// unknown.
AudioFacts ape_audio(std::int32_t kbps, std::int32_t rate, std::int32_t seconds,
                     std::int64_t milliseconds, std::int32_t channels) {
  return fixtures::family_audio("ape", kbps, rate, seconds, milliseconds, channels);
}

FileFacts read_ape(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadApeFile(file);
}

TEST(IsApe, KnowsTheMagic) {
  // Only the whole magic passes: its first three characters alone do not, and neither does another
  // format's magic.
  EXPECT_TRUE(IsApe("MAC \x96\x0f"));
  EXPECT_FALSE(IsApe("MAC"));
  EXPECT_FALSE(IsApe("wvpk"));
}

// 2 frames of 294,912 blocks and 10,000 in the last: 599,824 blocks, 13.6 s at 44.1 kHz; 100,076
// bytes of header and audio: 58.9 kbps. The tags after them do not count.
TEST(ReadApeFile, ReadsTheNewerHeaderAndTheTagsAtTheEnd) {
  const std::string file =
      fixtures::monkeys_audio_header({.final_frame_blocks = 10'000, .total_frames = 3}) +
      std::string(100'000, '\x55') +
      fixtures::Apev2Builder().item("Title", "Title").item("Artist", "Artist").build() +
      fixtures::id3v1_tag({.artist = "v1 artist", .album = "v1 album"});
  const FileFacts facts = read_ape(file);
  // APEv2 gives the title and artist over the ID3v1 ones, and the ID3v1 album fills the one item
  // the APEv2 tag lacks.
  EXPECT_EQ(facts.Tags, fixtures::tag_texts("Title", "Artist", "v1 album"));
  // 599,824 / 44,100 = 13.601 s; 100,076 × 8 / 13.601 = 58,863 bps, truncated to 58 kbps.
  EXPECT_EQ(facts.Audio, ape_audio(58, 44100, 13, 13601, 2));
}

// The older header holds no blocks per frame: the version (and compression level) decide.
// 9 frames and 500 blocks; 200,032 bytes of header and audio.
TEST(ReadApeFile, OlderHeaderTakesTheBlocksPerFrameFromTheVersion) {
  struct Case {
    std::uint16_t version;
    std::uint16_t compression;
    AudioFacts expected;
  } const cases[] = {
      {3970, 2000, ape_audio(26, 44100, 60, 60197, 2)},   // 294,912 blocks a frame
      {3900, 2000, ape_audio(106, 44100, 15, 15057, 2)},  // 73,728
      {3800, 4000, ape_audio(106, 44100, 15, 15057, 2)},  // 73,728 at extra high
      {3800, 3000, ape_audio(845, 44100, 1, 1892, 2)},    // 9,216
  };
  // Each case holds 9 × blocks per frame + 500 blocks; for 3800 at 3000 that is 9 × 9,216 + 500 =
  // 83,444 blocks, or 1.892 s, and 200,032 × 8 / 1.892 s gives 845 kbps.
  for (const Case& c : cases) {
    const std::string file = fixtures::monkeys_audio_header({.version = c.version,
                                                             .compression = c.compression,
                                                             .final_frame_blocks = 500,
                                                             .total_frames = 10}) +
                             std::string(200'000, '\x55');
    EXPECT_EQ(read_ape(file).Audio, c.expected) << c.version << " " << c.compression;
  }
}

TEST(ReadApeFile, HeaderWithoutRateOrFramesGivesWhatItHas) {
  const std::string audio(1000, '\x55');
  const FileFacts no_rate =
      read_ape(fixtures::monkeys_audio_header({.total_frames = 3, .sample_rate = 0}) + audio);
  // With a zero rate, time and bitrate are unknown as well, yet the channels still come through.
  EXPECT_EQ(no_rate.Audio, ape_audio(-1, -1, -1, -1, 2));
  const FileFacts no_frames =
      read_ape(fixtures::monkeys_audio_header({.total_frames = 0, .channels = 1}) + audio);
  // With no frames the rate is still given, but there are no blocks, so there is no time and no
  // bitrate.
  EXPECT_EQ(no_frames.Audio, ape_audio(-1, 44100, -1, -1, 1));
}

TEST(ReadApeFile, DescriptorClaimingAFarHeaderReadsItThereOrNothing) {
  std::string file = fixtures::monkeys_audio_header({.final_frame_blocks = 100, .total_frames = 1});
  // Everything past the first 52 bytes is the header that the descriptor points to.
  const std::string header = file.substr(52);
  // Bytes 8 to 11 are rewritten to 1000, and the 52 descriptor bytes plus 948 zeros put the header
  // at exactly that offset.
  file.replace(8, 4, fixtures::le32(1000));
  const std::string far = file.substr(0, 52) + std::string(948, '\0') + header;
  // One frame of 100 blocks at 44.1 kHz is about 2 ms, hence 0 s; the rate below shows the far
  // header was read.
  EXPECT_EQ(read_ape(far).Audio->Seconds, 0);
  EXPECT_EQ(read_ape(far).Audio->SamplingRateHz, 44100);
  // Cut at 1010 bytes, only 10 bytes of the claimed header exist, so there is no audio at all.
  EXPECT_EQ(read_ape(far.substr(0, 1010)).Audio, std::nullopt);
}

}  // namespace
}  // namespace mp3info

/*
 * Checks IsMusepack and ReadMusepackFile on SV8 and SV7 headers built in memory, each followed by
 * the 200,000 filler bytes of kAudio and sometimes an APEv2 tag. read_mpc wraps the bytes in a
 * BytesFile, and the expected facts come from musepack_audio. A header or packet walk the reader
 * cannot finish must give no audio, not partial facts.
 */
#include "mp3info/ape/musepack.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ape_builder.h"
#include "support/bytes_file.h"

namespace mp3info {
namespace {

using fixtures::musepack_packet;

AudioFacts musepack_audio(std::int32_t kbps, std::int32_t rate, std::int32_t seconds,
                          std::int64_t milliseconds, std::int32_t channels) {
  return fixtures::family_audio("musepack", kbps, rate, seconds, milliseconds, channels);
}

const std::string kAudio(200'000, '\x55');

FileFacts read_mpc(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadMusepackFile(file);
}

TEST(IsMusepack, KnowsBothMagics) {
  EXPECT_TRUE(IsMusepack("MPCK"));
  // The four-letter magic and the three-letter one followed by its fourth byte both pass.
  EXPECT_TRUE(IsMusepack("MP+\x17"));
  EXPECT_FALSE(IsMusepack("MP3"));
}

// 1,765,000 samples less 1,000 of silence at 48 kHz: 36.75 s; 200,105 bytes: 43.6 kbps.
TEST(ReadMusepackFile, Sv8StreamHeaderLessTheSilenceAtTheBeginning) {
  const std::string file =
      fixtures::musepack_sv8_stream(
          {.samples = 1'765'000, .beginning_silence = 1000, .rate_index = 1, .channels = 2}) +
      kAudio + fixtures::Apev2Builder().item("Artist", "Artist").item("Genre", "Jazz").build();
  const FileFacts facts = read_mpc(file);
  // Only the items the APEv2 tag holds are filled; the other items stay empty.
  EXPECT_EQ(facts.Tags, fixtures::tag_texts("", "Artist", "", "", "", "Jazz"));
  // 1,764,000 / 48,000 = 36.75 s; 200,105 × 8 / 36.75 = 43,560 bps, so 43 kbps, with the tag's
  // bytes left out.
  EXPECT_EQ(facts.Audio, musepack_audio(43, 48000, 36, 36750, 2));
}

// 1000 frames less the decoder's delay: 1,151,424 samples; 200,028 bytes.
TEST(ReadMusepackFile, Sv7FramesAtTheRateOfItsTable) {
  // 1000 × 1152 − 1,151,424 = 576 samples of delay; at 44.1 kHz this is 26.109 s and 200,028 × 8 /
  // 26.109 = 61 kbps, while rate index 3 gives 32 kHz, 35.982 s and 44 kbps.
  EXPECT_EQ(read_mpc(fixtures::musepack_sv7_header(1000, 0) + kAudio).Audio,
            musepack_audio(61, 44100, 26, 26109, 2));
  EXPECT_EQ(read_mpc(fixtures::musepack_sv7_header(1000, 3) + kAudio).Audio,
            musepack_audio(44, 32000, 35, 35982, 2));
  std::string sv6 = fixtures::musepack_sv7_header(1000, 0);
  // Changing the fourth byte after the magic gives a header the reader refuses, so no audio comes
  // back.
  sv6[3] = '\x16';
  EXPECT_EQ(read_mpc(sv6 + kAudio).Audio, std::nullopt);
}

TEST(ReadMusepackFile, Sv8PacketsThatCannotBeWalkedGiveNoAudio) {
  const std::string stream_header = fixtures::musepack_sv8_stream({.samples = 44100});
  struct Case {
    const char* shows;
    std::string file;
  } const cases[] = {
      {"audio before the stream header",
       "MPCK" + musepack_packet("AP", "xx") + stream_header.substr(4)},
      {"size past the read", "MPCK" + std::string("EI\xFF\xFF\x7F", 5) + stream_header.substr(4)},
      {"size smaller than its own key",
       "MPCK" + std::string("EI\x01", 3) + stream_header.substr(4)},
      {"not a key", "MPCK" + std::string("e1\x03", 3) + stream_header.substr(4)},
      {"rate index past the table",
       "MPCK" + musepack_packet("SH", std::string("\0\0\0\0\x08\x10\x00\xE0\x10", 9))},
  };
  // Each case breaks the walk in a different way: packet order, a size past the read or below its
  // own key, a bad key, or a rate index past the table.
  for (const Case& c : cases) EXPECT_EQ(read_mpc(c.file + kAudio).Audio, std::nullopt) << c.shows;
}

}  // namespace
}  // namespace mp3info

/*
 * Tests ReadFlacFile and IsFlac on FLAC streams built from metadata blocks by the fixtures. The
 * reader walks the blocks after the "fLaC" magic, taking rate, channels and total samples from
 * STREAMINFO and the items from the Vorbis comment block, and skips padding and picture blocks by
 * their size. After the last block, the remaining bytes count as frames for the average bitrate.
 * Damaged, cut and oversized inputs must keep what was read before the damage.
 */
#include "mp3info/xiph/flac_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

using fixtures::flac_block;

// Six fields, one per item, so every TagTexts member has a value to compare.
const std::string kComment = fixtures::vorbis_comment(
    "reference libFLAC", {"TITLE=Morning", "ARTIST=Flac Artist", "ALBUM=Lossless",
                          "DATE=2020-05-06", "TRACKNUMBER=4", "GENRE=Ambient"});

// 44.1 kHz stereo, 10.5 s, and `audio` bytes of frames after the metadata.
std::string flac_file(const std::string& blocks_after_info, std::size_t audio) {
  // 463,050 samples at 44100 Hz is 10.5 s; the trailing bytes after the metadata are counted as
  // frames.
  return "fLaC" +
         flac_block(fixtures::kFlacStreamInfo, fixtures::flac_stream_info(44100, 2, 463050),
                    false) +
         blocks_after_info + std::string(audio, '\xFF');
}

FileFacts read(std::string bytes) {
  fixtures::BytesFile file(std::move(bytes));
  return ReadFlacFile(file);
}

TEST(FlacFileTest, ReadsTheCommentAndTheStreamInfo) {
  const FileFacts facts =
      read(flac_file(flac_block(fixtures::kFlacVorbisComment, kComment, false) +
                         flac_block(fixtures::kFlacPadding, std::string(100, '\0'), true),
                     1'000'000));
  EXPECT_EQ(facts.Tags, (TagTexts{"Morning", "Flac Artist", "Lossless", "2020", "4", "Ambient"}));
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Format, "flac");
  EXPECT_EQ(facts.Audio->Codec, "flac");
  EXPECT_EQ(facts.Audio->SamplingRateHz, 44100);
  EXPECT_EQ(facts.Audio->Channels, 2);
  // 10.5 s truncates to 10 s, and the milliseconds keep the half.
  EXPECT_EQ(facts.Audio->Seconds, 10);
  EXPECT_EQ(facts.Audio->Milliseconds, 10'500);
  // 8e6 bits of frames over 10.5 s.
  EXPECT_EQ(facts.Audio->BitrateKbps, 761);
  // The bitrate is an average over the frame bytes, so Vbr is true and BitrateIndex stays -1.
  EXPECT_TRUE(facts.Audio->Vbr);
  EXPECT_EQ(facts.Audio->BitrateIndex, -1);
}

TEST(FlacFileTest, PassesOverAPictureUnread) {
  // A 2 MiB picture block comes before the comment.
  const std::string bytes =
      flac_file(flac_block(fixtures::kFlacPicture, std::string(2 << 20, 'P'), false) +
                    flac_block(fixtures::kFlacVorbisComment, kComment, true),
                100'000);
  fixtures::BytesFile file(bytes);
  EXPECT_EQ(ReadFlacFile(file).Tags.Title, "Morning");
  // Under 16 KiB read in at most three reads: the picture is skipped by its size, not read.
  EXPECT_LT(file.bytes_read, 16 * 1024u);
  EXPECT_LE(file.reads, 3);
}

TEST(FlacFileTest, UnknownTotalOrSizeLeavesTimeAndBitrateUnknown) {
  // A total of 0 samples is unknown, so time and bitrate stay -1 while channels are still given.
  std::string bytes = "fLaC" + flac_block(0, fixtures::flac_stream_info(48000, 1, 0), true) + "x";
  FileFacts facts = read(bytes);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, -1);
  EXPECT_EQ(facts.Audio->Milliseconds, -1);
  EXPECT_EQ(facts.Audio->BitrateKbps, -1);
  EXPECT_EQ(facts.Audio->Channels, 1);

  // With the file's size unknown, time still comes from the samples (10 s), but the bitrate, which
  // needs the frames' byte count, is -1.
  fixtures::BytesFile no_size(flac_file(flac_block(4, kComment, true), 5000), std::nullopt);
  facts = ReadFlacFile(no_size);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 10);
  EXPECT_EQ(facts.Audio->BitrateKbps, -1);
}

TEST(FlacFileTest, DamagedBlocksGiveWhatCameBeforeThem) {
  struct Case {
    const char* name;
    std::string bytes;
    bool audio;
    const char* title;
  };
  // STREAMINFO decides Audio: a missing, rate-0 or too-short one gives none. Block type 127 ends
  // the walk before the comment, while a comment whose claimed length runs past the end still
  // yields its items.
  const Case cases[] = {
      // Its comments are whole; where the frames start is not known.
      {"comment claims past the end", flac_file(flac_block(4, kComment, true, 0xFFFFFF), 0), true,
       "Morning"},
      {"no STREAMINFO", "fLaC" + flac_block(4, kComment, true), false, "Morning"},
      {"rate 0",
       "fLaC" + flac_block(0, fixtures::flac_stream_info(0, 2, 10), false) +
           flac_block(4, kComment, true),
       false, "Morning"},
      {"invalid block type ends the walk",
       flac_file(flac_block(127, "", false) + flac_block(4, kComment, true), 0), true, ""},
      {"STREAMINFO too short", "fLaC" + flac_block(0, "short", true), false, ""},
  };
  for (const Case& c : cases) {
    const FileFacts facts = read(c.bytes);
    EXPECT_EQ(facts.Audio.has_value(), c.audio) << c.name;
    EXPECT_EQ(facts.Tags.Title, c.title) << c.name;
  }
}

TEST(FlacFileTest, ManyEmptyBlocksEndTheWalk) {
  std::string blocks;
  // 600 empty padding blocks of 4-byte headers keep the comment out of reach: the walk gives up
  // after a bounded count and reads under 8 KiB.
  for (int i = 0; i < 600; ++i) blocks += flac_block(fixtures::kFlacPadding, "", false);
  fixtures::BytesFile file(flac_file(blocks + flac_block(4, kComment, true), 10));
  EXPECT_EQ(ReadFlacFile(file).Tags.Title, "");
  EXPECT_LT(file.bytes_read, 8 * 1024u);
}

TEST(FlacFileTest, TruncationOnlyLosesItems) {
  const std::string whole = flac_file(
      flac_block(4, kComment, false) + flac_block(fixtures::kFlacPicture, "PIC", true), 64);
  const FileFacts full = read(whole);
  // A cut item is dropped whole here: each field is either empty or the full value, never a
  // prefix.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const FileFacts cut = read(whole.substr(0, size));
    for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                        &TagTexts::Track, &TagTexts::Genre}) {
      EXPECT_TRUE((cut.Tags.*member).empty() || cut.Tags.*member == full.Tags.*member) << size;
    }
  }
}

TEST(FlacFileTest, KnowsItsMagic) {
  // Eight bytes with the magic pass; three bytes, an Ogg page start and an ID3 tag start do not.
  EXPECT_TRUE(IsFlac("fLaC\0\0\0\x22"));
  EXPECT_FALSE(IsFlac("fLa"));
  EXPECT_FALSE(IsFlac("OggS"));
  EXPECT_FALSE(IsFlac("ID3\x03"));
}

}  // namespace
}  // namespace mp3info

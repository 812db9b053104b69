/*
 * Checks ReadOggFile on Ogg streams built by the fixtures builder. The streams carry Vorbis, Opus
 * and Ogg FLAC headers followed by audio pages, and some are then truncated, corrupted, mixed with
 * a foreign stream or cut into many small pages. Each test reads the bytes through a BytesFile,
 * which counts what it hands out, so several tests also bound how much of the file the reader
 * touches. kComment and kTexts pair the comment packet with the TagTexts it should yield, in the
 * order title, artist, album, year, track, genre.
 */
#include "mp3info/xiph/ogg_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fileio/paged_file.h"
#include "support/bytes_file.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

using fixtures::ogg_file;

const std::string kComment =
    fixtures::vorbis_comment("Lavf", {"TITLE=Ogg Title", "ARTIST=Ogg Artist", "ALBUM=Ogg Album",
                                      "DATE=2018", "TRACKNUMBER=07/09", "GENRE=Folk"});
// DATE=2018 becomes the year as it is, and TRACKNUMBER keeps its "07/09" form whole.
const TagTexts kTexts{"Ogg Title", "Ogg Artist", "Ogg Album", "2018", "07/09", "Folk"};

// Going by the durations expected below, ogg_file takes the header packets, a count and size of
// audio packets, and the last granule. Here that is 20 packets of 2000 bytes and a granule of
// 44100 * 12 + 500 = 529,700 samples, which is 12.011 s at 44.1 kHz. The trailing "\x01" is the
// framing bit that ends a Vorbis comment header.
std::string vorbis_file(std::int32_t nominal = 128000, std::string comment = kComment) {
  return ogg_file({fixtures::vorbis_id_header(2, 44100, nominal), "\x03vorbis" + comment + "\x01",
                   std::string(3000, 'S')},
                  20, 2000, 44100 * 12 + 500);
}

// The last granule 48000 * 5 + 312 + 100 = 240,412 includes the 312-sample pre-skip passed to
// opus_head, which the reader takes off.
std::string opus_file() {
  return ogg_file({fixtures::opus_head(1, 312, 44100), "OpusTags" + kComment}, 10, 1000,
                  48000 * 5 + 312 + 100);
}

// total_samples goes into STREAMINFO; the last granule, 96000 * 7 + 1 = 672,001, is what the
// reader falls back to when total_samples is 0.
std::string ogg_flac_file(std::uint64_t total_samples) {
  return ogg_file({fixtures::ogg_flac_head(fixtures::flac_stream_info(96000, 2, total_samples), 1),
                   fixtures::flac_block(4, kComment, true)},
                  4, 5000, 96000 * 7 + 1);
}

FileFacts read(std::string bytes) {
  fixtures::BytesFile file(std::move(bytes));
  return ReadOggFile(file);
}

TEST(OggFileTest, VorbisTakesItsNominalBitrateAndTheLastGranule) {
  const FileFacts facts = read(vorbis_file());
  EXPECT_EQ(facts.Tags, kTexts);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Format, "ogg");
  EXPECT_EQ(facts.Audio->Codec, "vorbis");
  EXPECT_EQ(facts.Audio->SamplingRateHz, 44100);
  EXPECT_EQ(facts.Audio->Channels, 2);
  EXPECT_EQ(facts.Audio->Seconds, 12);
  EXPECT_EQ(facts.Audio->Milliseconds, 12'011);  // 529,700 samples
  EXPECT_EQ(facts.Audio->BitrateKbps, 128);
  EXPECT_TRUE(facts.Audio->Vbr);
}

TEST(OggFileTest, VorbisBitrateBoundsAsThePeersReadThem) {
  const auto kbps = [](std::int32_t nominal, std::int32_t maximum, std::int32_t minimum) {
    const std::string file =
        ogg_file({fixtures::vorbis_id_header(2, 44100, nominal, maximum, minimum),
                  "\x03vorbis" + kComment + "\x01", "setup"},
                 10, 1000, 441000);
    return read(file).Audio->BitrateKbps;
  };
  // With no nominal value, (192000 + 64000) / 2 = 128000 bit/s gives 128.
  EXPECT_EQ(kbps(0, 192000, 64000), 128);  // no nominal: between the bounds
  EXPECT_EQ(kbps(160000, 96000, 0), 96);   // a maximum below the nominal
  EXPECT_EQ(kbps(96000, 0, 112000), 112);  // a minimum above it
  EXPECT_EQ(kbps(-1, -1, -1), 8);          // none: 10 packets of 1000 bytes over 10 s
}

TEST(OggFileTest, OpusTakesThePreSkipOffAndCountsAt48kHz) {
  const std::string bytes = opus_file();
  const FileFacts facts = read(bytes);
  EXPECT_EQ(facts.Tags, kTexts);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Codec, "opus");
  EXPECT_EQ(facts.Audio->SamplingRateHz, 48000);
  EXPECT_EQ(facts.Audio->Channels, 1);
  EXPECT_EQ(facts.Audio->Seconds, 5);
  EXPECT_EQ(facts.Audio->Milliseconds, 5'002);  // 240,100 samples after the pre-skip
  // Ten pages of 27 + 4 + 1000 bytes over 5.0021 s.
  EXPECT_EQ(facts.Audio->BitrateKbps, 16);
}

TEST(OggFileTest, OggFlacTakesTheTotalFromStreamInfoElseTheLastGranule) {
  // STREAMINFO's 288,000 samples at 96 kHz win over the last granule's 672,001, giving 3 s rather
  // than 7 s.
  FileFacts facts = read(ogg_flac_file(96000 * 3));
  EXPECT_EQ(facts.Tags, kTexts);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Codec, "flac");
  EXPECT_EQ(facts.Audio->SamplingRateHz, 96000);
  EXPECT_EQ(facts.Audio->Seconds, 3);
  EXPECT_EQ(facts.Audio->Milliseconds, 3'000);
  facts = read(ogg_flac_file(0));
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 7);
  EXPECT_EQ(facts.Audio->Milliseconds, 7'000);  // 672,001 samples
}

TEST(OggFileTest, ACommentOverManyPagesIsReassembledAndItsPicturePassedOver) {
  const std::string comment = fixtures::vorbis_comment(
      "v", {"METADATA_BLOCK_PICTURE=" + std::string(1 << 20, 'P'), "TITLE=After the picture"});
  // The 1 MiB picture value spans hundreds of pages, and the bytes_read bound only holds if the
  // reader passes over them by their headers instead of reading their bodies.
  fixtures::BytesFile file(vorbis_file(128000, comment));
  const FileFacts facts = ReadOggFile(file);
  EXPECT_EQ(facts.Tags.Title, "After the picture");
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 12);
  // Little more than the headers of the picture's 258 pages, and the short tail.
  EXPECT_LT(file.bytes_read, 40 * 1024u);
}

// Taggers cut a long comment into pages of about 4 KiB: through the file layer's runs, a walk
// over every page header would read them all.
TEST(OggFileTest, APictureOverManySmallPagesIsPassedOverInFewReads) {
  // At 400 KiB the picture spans many pages, yet every case but the last must be read in under 64
  // KiB through PagedFile.
  const std::string picture(400 * 1024, 'P');
  const std::string picture_first = vorbis_file(
      128000,
      fixtures::vorbis_comment("v", {"METADATA_BLOCK_PICTURE=" + picture, "TITLE=Ogg Title"}));
  // After all six items: the comments' sizes still lead past it.
  const std::string picture_last = ogg_file(
      {fixtures::opus_head(1, 312, 44100),
       "OpusTags" + fixtures::vorbis_comment(
                        "v", {"TITLE=Ogg Title", "ARTIST=a", "ALBUM=b", "DATE=1", "GENRE=g",
                              "TRACKNUMBER=2", "METADATA_BLOCK_PICTURE=" + picture})},
      10, 1000, 48000 * 5 + 312 + 100);
  const std::string picture_block =
      ogg_file({fixtures::ogg_flac_head(fixtures::flac_stream_info(96000, 2, 96000 * 7), 2),
                fixtures::flac_block(fixtures::kFlacVorbisComment, kComment, false),
                fixtures::flac_block(fixtures::kFlacPicture, picture, true)},
               4, 5000, 96000 * 7);
  std::string other_stream = picture_first;
  // Among the picture's pages: the walk goes page by page there, as it must.
  other_stream.insert(other_stream.find("OggS", 40 * 1024),
                      fixtures::ogg_page(0x9999, 0, 0, 0x02, {5}, "other"));
  // most_read is an exclusive bound on what the underlying BytesFile hands out; the foreign-page
  // case only has to stay under the file's own size.
  const struct {
    const char* name;
    const std::string& bytes;
    int seconds;
    std::uint64_t most_read;
  } cases[] = {{"Vorbis, the picture first", picture_first, 12, 64 * 1024},
               {"Opus, the picture last", picture_last, 5, 64 * 1024},
               {"Ogg FLAC, a picture block", picture_block, 7, 64 * 1024},
               {"another stream's page among them", other_stream, 12, other_stream.size()}};
  for (const auto& c : cases) {
    // PagedFile takes ownership of the counting file, and disk refers to it only while file lives,
    // which covers the checks in this iteration.
    auto counted = std::make_unique<fixtures::BytesFile>(c.bytes);
    const fixtures::BytesFile& disk = *counted;
    fileio::PagedFile file(std::move(counted));
    const FileFacts facts = ReadOggFile(file);
    EXPECT_EQ(facts.Tags.Title, "Ogg Title") << c.name;
    ASSERT_TRUE(facts.Audio) << c.name;
    EXPECT_EQ(facts.Audio->Seconds, c.seconds) << c.name;
    EXPECT_LT(disk.bytes_read, c.most_read) << c.name;
  }
}

// Serial 0x9999 marks the foreign pages. One, with flag 0x02 (beginning of stream in Ogg), goes
// before the second page; another, with granule 48000 * 60 and flag 0x04 (end of stream), goes at
// the end. Seconds stays 5, so the last granule is taken only from the reader's own stream.
TEST(OggFileTest, PagesOfAnotherStreamArePassedOver) {
  std::string bytes = opus_file();
  const std::size_t second_page = bytes.find("OggS", 4);
  const std::string other = fixtures::ogg_page(0x9999, 0, 0, 0x02, {5}, "other");
  bytes.insert(second_page, other);
  bytes += fixtures::ogg_page(0x9999, 1, 48000 * 60, 0x04, {5}, "later");
  const FileFacts facts = read(bytes);
  EXPECT_EQ(facts.Tags, kTexts);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 5);
}

TEST(OggFileTest, ALastPageWithAWrongChecksumGivesWayToTheOneBefore) {
  std::string bytes = vorbis_file();
  const std::size_t last = bytes.rfind("OggS");
  bytes[last + 40] ^= 0x01;  // a byte of its body
  // The 19/20 share works out as 529,700 * 19 / 20 = 503,215 samples, which is 11.41 s.
  const FileFacts facts = read(bytes);
  ASSERT_TRUE(facts.Audio);
  // The 19th of 20 pages: 529700 * 19 / 20 samples.
  EXPECT_EQ(facts.Audio->Seconds, 11);
}

TEST(OggFileTest, ALargeLastPageIsFoundInTheLongerTail) {
  // Two packets of 60,000 bytes with no pre-skip end at granule 48000 * 9. The last page is larger
  // than a short tail read, yet the whole read must stay under 72 KiB.
  const std::string bytes =
      ogg_file({fixtures::opus_head(2, 0, 48000), "OpusTags" + kComment}, 2, 60000, 48000 * 9);
  fixtures::BytesFile file(bytes);
  const FileFacts facts = ReadOggFile(file);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 9);
  EXPECT_LT(file.bytes_read, 72 * 1024u);
}

TEST(OggFileTest, OtherCodecsAndDamagedHeadersGiveWhatIsWhole) {
  // A Theora identification header is not a codec the reader knows, and a bare "OggS" or an empty
  // input holds no whole page, so each of these yields empty FileFacts.
  EXPECT_EQ(read(ogg_file({"\x80theora" + std::string(40, 't'), "x"}, 1, 10, 1)), FileFacts{});
  EXPECT_EQ(read("OggS"), FileFacts{});
  EXPECT_EQ(read(""), FileFacts{});
  // An identification header too short for its fields: the comment is still read.
  const FileFacts facts = read(ogg_file({"\x01vorbis", "\x03vorbis" + kComment}, 1, 10, 1));
  EXPECT_EQ(facts.Tags, kTexts);
  EXPECT_FALSE(facts.Audio);
}

TEST(OggFileTest, TruncationOnlyLosesItems) {
  for (const std::string& whole : {vorbis_file(), opus_file(), ogg_flac_file(1000)}) {
    // Every length up to 4,000 bytes covers the headers byte by byte; past that, steps of 211
    // sample the audio pages.
    for (std::size_t size = 0; size < whole.size(); size += size < 4000 ? 1 : 211) {
      const FileFacts cut = read(whole.substr(0, size));
      for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                          &TagTexts::Track, &TagTexts::Genre}) {
        // Each item must be missing or exactly the whole file's value, never a partial text.
        EXPECT_TRUE((cut.Tags.*member).empty() || cut.Tags.*member == kTexts.*member) << size;
      }
    }
  }
}

TEST(OggFileTest, KnowsItsMagic) {
  // A "OggS" prefix is accepted, three bytes are too few, and a FLAC marker is refused.
  EXPECT_TRUE(IsOgg("OggS\0\x02"));
  EXPECT_FALSE(IsOgg("Ogg"));
  EXPECT_FALSE(IsOgg("fLaC"));
}

}  // namespace
}  // namespace mp3info

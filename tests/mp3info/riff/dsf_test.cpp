/*
 * Tests ReadDsfFile and IsDsf on DSF files from dsf_file, which lays out the header, the format
 * chunk and, optionally, an ID3v2 tag reached through the header's metadata pointer. Audio comes
 * from the format chunk's rate, channel count and per-channel sample count. Tags come only from
 * the tag the pointer leads to. Rewritten pointers and cut files check that bad input loses items
 * rather than inventing them.
 */
#include "mp3info/riff/dsf.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"
#include "support/riff_builder.h"

namespace mp3info {
namespace {

using fixtures::dsf_file;
using fixtures::Id3v2Builder;
using fixtures::le64;
using namespace std::string_literals;

FileFacts read_dsf(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadDsfFile(file);
}

TEST(DsfFile, TellsDsfFromOtherStarts) {
  // The file must open with the four bytes "DSD ": a three-byte prefix is too short, and an FRM8
  // header is refused even though "DSD " follows it.
  EXPECT_TRUE(IsDsf("DSD \x1C\0\0\0\0\0\0\0"s));
  EXPECT_FALSE(IsDsf("DSD"s));
  EXPECT_FALSE(
      IsDsf("FRM8\0\0\0\0\0\0\0\x20"
            "DSD "s));
}

TEST(DsfFile, AudioFromTheFormatChunk) {
  struct Case {
    std::uint32_t rate, channels;
    std::uint64_t samples;
    std::int32_t seconds;
    std::int64_t milliseconds;
    std::int32_t kbps;
  };
  // Bitrate is rate × channels in bits: 2822400 × 2 = 5,644,800 bit/s gives 5644, and 11289600 × 6
  // = 67,737,600 gives 67737. Time truncates, so one sample short of 2 s reads as 1 s and 1999 ms.
  const Case cases[] = {
      {2822400, 2, 2822400ULL * 3 + 7, 3, 3000, 5644},  // DSD64 stereo
      {5644800, 1, 5644800ULL * 10, 10, 10000, 5644},   // DSD128 mono
      {11289600, 6, 11289600ULL * 2 - 1, 1, 1999, 67737},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // samples counts per channel, so the 6-channel case still lasts about 2 s.
    const FileFacts facts = read_dsf(dsf_file(c.rate, c.channels, c.samples, 16, ""));
    ASSERT_TRUE(facts.Audio);
    EXPECT_EQ(facts.Audio->Format, "dsf");
    EXPECT_EQ(facts.Audio->Codec, "dsd");
    EXPECT_EQ(facts.Audio->Seconds, c.seconds);
    EXPECT_EQ(facts.Audio->Milliseconds, c.milliseconds);
    EXPECT_EQ(facts.Audio->BitrateKbps, c.kbps);
    EXPECT_EQ(facts.Audio->SamplingRateHz, static_cast<std::int32_t>(c.rate));
    EXPECT_EQ(facts.Audio->Channels, static_cast<std::int32_t>(c.channels));
    EXPECT_FALSE(facts.Audio->Vbr);
  }
}

TEST(DsfFile, TagsFromTheId3v2TagTheMetadataPointerLeadsTo) {
  const std::string tag =
      Id3v2Builder(3).text_frame("TIT2", "Dsd Title").text_frame("TPE1", "Dsd Artist").build();
  const FileFacts facts = read_dsf(dsf_file(2822400, 2, 2822400, 64, tag));
  EXPECT_EQ(facts.Tags, (TagTexts{"Dsd Title", "Dsd Artist", "", "", "", ""}));
}

TEST(DsfFile, AMetadataPointerOutsideTheFileGivesNoTags) {
  const std::string tag = Id3v2Builder(3).text_frame("TIT2", "Dsd Title").build();
  // Offsets 0 and 3 land in the file's own header, where no tag starts, and 2^40 lies far past the
  // end; each must give empty tags, not misread ones.
  for (const std::uint64_t pointer : {0ULL, 3ULL, 1ULL << 40}) {
    SCOPED_TRACE(pointer);
    std::string bytes = dsf_file(2822400, 2, 2822400, 64, tag);
    // Bytes 20 to 27 of dsf_file's layout hold the metadata pointer as a little-endian 64-bit
    // value.
    bytes.replace(20, 8, le64(pointer));
    EXPECT_EQ(read_dsf(bytes).Tags, TagTexts{});
  }
}

TEST(DsfFile, ACutFileOnlyLosesItems) {
  const std::string tag = Id3v2Builder(3).text_frame("TIT2", "Title").build();
  const std::string whole = dsf_file(2822400, 2, 2822400, 32, tag);
  ASSERT_EQ(read_dsf(whole).Tags.Title, "Title");
  // A prefix may lose or shorten the title but never change it, and any audio still read keeps the
  // 1 s length.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const FileFacts cut = read_dsf(whole.substr(0, length));
    EXPECT_TRUE(std::string("Title").starts_with(cut.Tags.Title));
    if (cut.Audio) {
      EXPECT_EQ(cut.Audio->Seconds, 1);
    }
  }
}

}  // namespace
}  // namespace mp3info

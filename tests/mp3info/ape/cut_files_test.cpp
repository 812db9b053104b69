// Every reader of the folder on every cut of a tagged file, and on files whose size cannot be
// had: texts only ever lose items, and nothing is read out of bounds.

#include <gtest/gtest.h>

#include <string>

#include "mp3info/ape/monkeys_audio.h"
#include "mp3info/ape/musepack.h"
#include "mp3info/ape/wavpack.h"
#include "support/ape_builder.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

TagTexts lost_items_only(const TagTexts& whole, const TagTexts& cut) {
  TagTexts differing;
  for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                      &TagTexts::Track, &TagTexts::Genre}) {
    if (!(cut.*member).empty() && cut.*member != whole.*member) differing.*member = cut.*member;
  }
  return differing;
}

TEST(ApeFamilyReaders, AnyCutFileLosesItemsOnly) {
  const std::string tags =
      fixtures::Apev2Builder()
          .item("Cover Art (Front)", std::string(100, '\xFF'), fixtures::kApeBinaryItem)
          .item("Title", "Title")
          .item("Artist", "Artist")
          .build() +
      fixtures::id3v1_tag({.album = "v1 album"});
  const std::string audio(64, '\x55');
  struct Case {
    const char* format;
    FileFacts (*read)(fileio::RandomAccessFile&);
    std::string file;
  } const cases[] = {
      {"ape", &ReadApeFile,
       fixtures::monkeys_audio_header({.final_frame_blocks = 10, .total_frames = 2}) + audio +
           tags},
      {"wavpack", &ReadWavPackFile,
       fixtures::wavpack_block({.flags = fixtures::wavpack_rate_flags(9),
                                .total_samples = 44100,
                                .sub_blocks = fixtures::wavpack_sub_block(0x0D, "\x02\x03")}) +
           audio + tags},
      {"musepack", &ReadMusepackFile,
       fixtures::musepack_sv8_stream({.samples = 44100}) + audio + tags},
  };
  for (const Case& c : cases) {
    fixtures::BytesFile whole_file(c.file);
    const FileFacts whole = c.read(whole_file);
    ASSERT_EQ(whole.Tags, fixtures::tag_texts("Title", "Artist", "v1 album")) << c.format;
    ASSERT_TRUE(whole.Audio) << c.format;
    for (std::size_t length = 0; length <= c.file.size(); ++length) {
      fixtures::BytesFile cut(c.file.substr(0, length));
      const FileFacts facts = c.read(cut);
      // Any last 128 bytes that start with "TAG" are an ID3v1 tag to every reader; a cut
      // through "APETAGEX" makes one of the APE tag's bytes.
      const bool ghost_id3v1 = length >= 128 && c.file.compare(length - 128, 3, "TAG") == 0;
      if (!ghost_id3v1) {
        EXPECT_EQ(lost_items_only(whole.Tags, facts.Tags), TagTexts{}) << c.format << " " << length;
      }
      if (facts.Audio) {
        EXPECT_EQ(facts.Audio->Format, c.format) << length;
      }
      EXPECT_LE(cut.reads, 20) << c.format << " " << length;
    }
    fixtures::BytesFile no_size(c.file, std::nullopt);
    const FileFacts unsized = c.read(no_size);
    EXPECT_EQ(lost_items_only(whole.Tags, unsized.Tags), TagTexts{}) << c.format;
    EXPECT_EQ(unsized.Audio->BitrateKbps, -1) << c.format;
    EXPECT_EQ(unsized.Audio->Seconds, whole.Audio->Seconds) << c.format;
  }
}

}  // namespace
}  // namespace mp3info

// A read that fails or comes short, at each call in turn, for the FLAC and Ogg readers: the
// texts only lose items, and the audio is the good read's or none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mp3info/xiph/flac_file.h"
#include "mp3info/xiph/ogg_file.h"
#include "support/faulty_file.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

TEST(XiphReadFaultsTest, AFaultAtAnyCallOnlyLosesItems) {
  // The three files are built to need many reads, and each carries a 9,000-character title. One is
  // a FLAC file with STREAMINFO, a 20,000-byte block and a last comment block; the other two are
  // Ogg Vorbis and Opus files of 30 packets.
  const std::string comment = fixtures::vorbis_comment(
      "v", {"TITLE=" + std::string(9000, 't'), "ARTIST=A", "DATE=2001", "GENRE=G"});
  const std::string stream_info = fixtures::flac_stream_info(44100, 2, 441000);
  const std::vector<std::pair<FileFacts (*)(fileio::RandomAccessFile&), std::string>> files = {
      {&ReadFlacFile, "fLaC" + fixtures::flac_block(0, stream_info, false) +
                          fixtures::flac_block(6, std::string(20000, 'P'), false) +
                          fixtures::flac_block(4, comment, true) + std::string(30000, 'f')},
      {&ReadOggFile, fixtures::ogg_file({fixtures::vorbis_id_header(2, 44100, 128000),
                                         "\x03vorbis" + comment + "\x01", "setup"},
                                        30, 1000, 441000)},
      {&ReadOggFile, fixtures::ogg_file({fixtures::opus_head(2, 312, 48000), "OpusTags" + comment},
                                        30, 1000, 480312)},
  };
  for (const auto& [reader, bytes] : files) {
    fixtures::FaultyFile good_file(bytes);
    // The clean read gives the expected facts and the number of reads. Each call index is then
    // faulted once as a short read and once as a failure.
    const FileFacts good = reader(good_file);
    ASSERT_TRUE(good.Audio);
    ASSERT_FALSE(good.Tags.Title.empty());
    for (const auto fault : {fixtures::ReadFault::CutShort, fixtures::ReadFault::Fails}) {
      for (int call = 0; call < good_file.reads; ++call) {
        fixtures::FaultyFile file(bytes, fault, call);
        const FileFacts got = reader(file);
        for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                            &TagTexts::Track, &TagTexts::Genre}) {
          EXPECT_TRUE((got.Tags.*member).empty() || got.Tags.*member == good.Tags.*member) << call;
        }
        // Audio may vanish under a fault, but when it is present it must equal the clean read's in
        // every field.
        if (got.Audio) {
          EXPECT_EQ(*got.Audio, *good.Audio)
              << call << (fault == fixtures::ReadFault::Fails ? " failed" : " cut");
        }
      }
    }
  }
}

}  // namespace
}  // namespace mp3info

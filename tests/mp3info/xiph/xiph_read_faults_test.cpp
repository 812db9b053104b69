// A read that fails or comes short, at each call in turn, for the FLAC and Ogg readers: the
// texts only lose items, and the audio is the good read's or none.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mp3info/xiph/flac_file.h"
#include "mp3info/xiph/ogg_file.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

// Call `fault_at` of read_at gives half of what it would (`halve`) or nothing.
class FaultAtCall final : public fileio::RandomAccessFile {
 public:
  FaultAtCall(std::string bytes, int fault_at, bool halve)
      : bytes_(std::move(bytes)), fault_at_(fault_at), halve_(halve) {}
  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    const int call = reads++;
    if (offset >= bytes_.size()) return 0;
    std::size_t count = std::min<std::size_t>(size, bytes_.size() - offset);
    if (call == fault_at_) count = halve_ ? count / 2 : 0;
    std::memcpy(buffer, bytes_.data() + offset, count);
    return count;
  }
  std::optional<std::uint64_t> size() override { return bytes_.size(); }
  int reads = 0;

 private:
  std::string bytes_;
  int fault_at_;
  bool halve_;
};

TEST(XiphReadFaultsTest, AFaultAtAnyCallOnlyLosesItems) {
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
    FaultAtCall good_file(bytes, -1, false);
    const FileFacts good = reader(good_file);
    ASSERT_TRUE(good.Audio);
    ASSERT_FALSE(good.Tags.Title.empty());
    for (const bool halve : {true, false}) {
      for (int call = 0; call < good_file.reads; ++call) {
        FaultAtCall file(bytes, call, halve);
        const FileFacts got = reader(file);
        for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                            &TagTexts::Track, &TagTexts::Genre}) {
          EXPECT_TRUE((got.Tags.*member).empty() || got.Tags.*member == good.Tags.*member) << call;
        }
        if (got.Audio) {
          EXPECT_EQ(*got.Audio, *good.Audio) << call << (halve ? " cut" : " failed");
        }
      }
    }
  }
}

}  // namespace
}  // namespace mp3info

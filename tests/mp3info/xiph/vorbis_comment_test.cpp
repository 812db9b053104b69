/*
 * Checks ReadVorbisComment on comment packets built in memory. The tests cover which comments
 * become TagTexts items, how values are converted and capped, and how short or lying sizes end the
 * read. MemoryPacket serves as the packet source and counts the bytes it hands out, so the tests
 * can tell whether a large value was read or skipped.
 */
#include "mp3info/xiph/vorbis_comment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mp3info/common/tag_text.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

// A packet held in memory that counts the bytes it hands out.
class MemoryPacket final : public PacketBytes {
 public:
  explicit MemoryPacket(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(std::size_t count, std::string& out) override {
    // Hands out at most the bytes that remain; a short count is how the reader sees the packet's
    // end.
    const std::size_t n = std::min(count, bytes_.size() - position_);
    out.append(bytes_, position_, n);
    position_ += n;
    bytes_read += n;
    return n;
  }
  // A skip past the end consumes the rest and reports failure. Skipped bytes are not added to
  // bytes_read, which lets the tests see that a value was passed over.
  bool skip(std::uint64_t count) override {
    if (count > bytes_.size() - position_) {
      position_ = bytes_.size();
      return false;
    }
    position_ += static_cast<std::size_t>(count);
    return true;
  }
  std::size_t bytes_read = 0;

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

TagTexts read(const std::vector<std::string>& comments) {
  MemoryPacket packet(fixtures::vorbis_comment("reference libFLAC 1.4.2", comments));
  return ReadVorbisComment(packet);
}

TEST(VorbisCommentTest, TakesEachItemsFirstCommentWhateverTheKeysCase) {
  const TagTexts texts =
      read({"title=First", "Artist=Someone", "ALBUM=Record", "TITLE=Second", "TrackNumber=3/12",
            "DATE=2019-04-01", "genre=Jazz", "GENRE=Rock", "COMMENT=not an item"});
  // The first title wins even though its key is lower case, the date keeps only "2019", and
  // COMMENT maps to no item.
  EXPECT_EQ(texts, (TagTexts{"First", "Someone", "Record", "2019", "3/12", "Jazz"}));
}

TEST(VorbisCommentTest, ConvertsUtf8AndCutsTheDateAfterFourCharacters) {
  const TagTexts texts = read({"TITLE=\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81\x91 \xF0\x9F\x98\x80",
                               "DATE=\xE4\xBB\xA4\xE5\x92\x8C\x31\x32\xE5\xB9\xB4", "GENRE="});
  EXPECT_EQ(texts.Title, "\x96\xE9\x96\xBE\x82\xAF ?");  // 夜明け, the emoji lacks a form
  // The date's four characters take eight UTF-8 bytes, yet nothing is cut, since the limit counts
  // characters.
  EXPECT_EQ(texts.Year,
            "\x97\xDF\x98\x61"
            "12");  // 令和12
  EXPECT_EQ(read({"DATE=99"}).Year, "99");
  // An empty first value is the item's value: a later one does not replace it.
  EXPECT_EQ(read({"ALBUM=", "ALBUM=Later"}).Album, "");
}

TEST(VorbisCommentTest, KeepsAtMostTheItemSizeOfAValueAndPassesOverOtherComments) {
  const std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(1 << 20, 'P');
  const std::string title = "TITLE=" + std::string(kMaxItemTextSize + 1000, 't');
  // The 1 MiB picture comes before the title, so only skipping it keeps bytes_read under the
  // bound, while the title is cut to kMaxItemTextSize.
  MemoryPacket packet(fixtures::vorbis_comment("v", {picture, title, "ARTIST=After"}));
  const TagTexts texts = ReadVorbisComment(packet);
  EXPECT_EQ(texts.Title, std::string(kMaxItemTextSize, 't'));
  EXPECT_EQ(texts.Artist, "After");
  EXPECT_LT(packet.bytes_read, kMaxItemTextSize + 1024);
}

TEST(VorbisCommentTest, LyingSizesEndTheReadWithWhatWasWhole) {
  const std::string whole = fixtures::vorbis_comment("v", {"TITLE=Kept", "ARTIST=Cut short"});
  // Every length of the packet: an item is there whole or not at all.
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    MemoryPacket packet(whole.substr(0, size));
    const TagTexts texts = ReadVorbisComment(packet);
    EXPECT_TRUE(texts.Title.empty() || texts.Title == "Kept") << size;
    EXPECT_TRUE(texts.Artist.empty() || texts.Artist == "Cut short") << size;
    // ARTIST is the last comment in the packet, so it is present only at the full length.
    EXPECT_EQ(texts.Artist.empty(), size < whole.size()) << size;
  }
  // A vendor, a count and a comment claiming far more than there is.
  for (const std::string& lying :
       {fixtures::le32(0xFFFFFFFF) + "v", fixtures::le32(0) + fixtures::le32(0xFFFFFFFF),
        fixtures::le32(0) + fixtures::le32(1) + fixtures::le32(0xFFFFFFF0) + "TITLE=x"}) {
    // Each of these sizes exceeds what follows it, and the reader ends with no items rather than
    // reading past the packet.
    MemoryPacket packet(lying);
    EXPECT_EQ(ReadVorbisComment(packet), TagTexts{});
  }
}

TEST(VorbisCommentTest, StopsAfterItsCountOfComments) {
  // kMaxVorbisComments empty comments use up the limit, so the TITLE after them is never read.
  std::vector<std::string> empty(kMaxVorbisComments, "");
  empty.push_back("TITLE=Too far");
  MemoryPacket packet(fixtures::vorbis_comment("v", empty));
  EXPECT_EQ(ReadVorbisComment(packet).Title, "");
}

}  // namespace
}  // namespace mp3info

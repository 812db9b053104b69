/*
 * Tests ReadApev2Tag, which finds an APE tag near the end of a file read through
 * fixtures::BytesFile and returns the title, artist, album, year, track and genre as TagTexts.
 * Tags are built with Apev2Builder, so each case can set items, item types, flags and claimed
 * sizes or counts. The cases cover key case, where the tag sits, binary and locator items, lying
 * sizes, how much is read, repeated keys and the bound on a text's length.
 */
#include "mp3info/ape/apev2_tag.h"

#include <gtest/gtest.h>

#include <string>

#include "mp3info/common/tag_text.h"
#include "support/ape_builder.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::Apev2Builder;
using namespace std::string_literals;

// 300 filler bytes put the tag after audio, so only the whole-file case starts the tag at offset
// zero.
const std::string kAudio(300, '\x55');

TagTexts read_tag(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadApev2Tag(file);
}

TEST(ReadApev2Tag, ReadsTheSixItemsByKeyInAnyCase) {
  const std::string tag =
      Apev2Builder()
          .item("Cover Art (Front)", std::string(500, '\xFF'), fixtures::kApeBinaryItem)
          .item("TITLE", "\xE3\x81\x82 title")  // あ in UTF-8
          .item("artist", "First\0Second"s)
          .item("Album", "Album")
          .item("Year", "2004-05-01")
          .item("track", "3/12")
          .item("GeNrE", "Rock")
          .item("Comment", "not an item")
          .build();
  // The UTF-8 title comes out in Shift-JIS, the artist stops at its NUL, the year keeps its first
  // four characters, and the Comment item and binary cover item give nothing.
  const TagTexts expected =
      fixtures::tag_texts("\x82\xA0 title", "First", "Album", "2004", "3/12", "Rock");
  EXPECT_EQ(read_tag(kAudio + tag), expected);
}

TEST(ReadApev2Tag, FindsTheTagWhereverTheWritersPutIt) {
  const auto title_tag = [] { return Apev2Builder().item("Title", "T"); };
  const std::string v1 = fixtures::id3v1_tag({.title = "v1"});
  struct Case {
    const char* where;
    std::string file;
    std::string title;
  } const cases[] = {
      {"at the end", kAudio + title_tag().build(), "T"},
      {"before ID3v1", kAudio + title_tag().build() + v1, "T"},
      {"without a header", kAudio + title_tag().without_header().build(), "T"},
      {"APEv1", kAudio + title_tag().version(1000).without_header().build(), "T"},
      {"the whole file", title_tag().build(), "T"},
      {"none", kAudio + v1, ""},
      {"after ID3v1, not before the end", kAudio + title_tag().build() + v1 + "x", ""},
  };
  // A tag is found only at the file's end or just before an ID3v1 tag that ends the file, so one
  // byte after ID3v1 hides it.
  for (const Case& c : cases) EXPECT_EQ(read_tag(c.file).Title, c.title) << c.where;
}

TEST(ReadApev2Tag, PassesOverBinaryAndLocatorItemsOfAWantedKey) {
  const std::string tag = Apev2Builder()
                              .item("Title", "picture", fixtures::kApeBinaryItem)
                              .item("Artist", "http://example.com/", fixtures::kApeLocatorItem)
                              .item("Album", "Album")
                              .build();
  EXPECT_EQ(read_tag(kAudio + tag), fixtures::tag_texts("", "", "Album"));
}

TEST(ReadApev2Tag, LyingSizesLoseOnlyTheItemsTheyCover) {
  struct Case {
    const char* lie;
    std::string file;
    TagTexts expected;
  } const cases[] = {
      {"value past the tag",
       kAudio + Apev2Builder().item("Title", "T").item_claiming("Artist", "A", 1'000'000).build(),
       fixtures::tag_texts("T")},
      {"more items counted than held",
       kAudio + Apev2Builder().item("Title", "T").claimed_count(1'000'000).build(),
       fixtures::tag_texts("T")},
      {"fewer items counted than held",
       kAudio + Apev2Builder().item("Title", "T").item("Artist", "A").claimed_count(1).build(),
       fixtures::tag_texts("T")},
      {"tag larger than the file",
       kAudio + Apev2Builder().item("Title", "T").claimed_size(100'000).build(),
       {}},
      {"tag smaller than its footer",
       kAudio + Apev2Builder().item("Title", "T").claimed_size(31).build(),
       {}},
  };
  // Each lie loses only what it covers: an overlong item or count leaves the items read before it,
  // and an impossible tag size gives no texts at all.
  for (const Case& c : cases) EXPECT_EQ(read_tag(c.file), c.expected) << c.lie;
}

TEST(ReadApev2Tag, PassesOverACoverPictureWithoutReadingIt) {
  const std::string tag =
      Apev2Builder()
          .item("Cover Art (Front)", std::string(1 << 20, '\xFF'), fixtures::kApeBinaryItem)
          .item("Title", "T")
          .build();
  fixtures::BytesFile file(kAudio + tag);
  EXPECT_EQ(ReadApev2Tag(file).Title, "T");
  // The read count and byte total show the 1 MB picture value is skipped rather than read.
  EXPECT_LT(file.bytes_read, 20'000u);
  EXPECT_LE(file.reads, 6);
}

TEST(ReadApev2Tag, ATagOfThousandsOfItemsIsNotReadWhole) {
  Apev2Builder tag;
  // 20,000 items precede Title, and reading stops before reaching it, with fewer than 70,000 bytes
  // read.
  for (int i = 0; i < 20'000; ++i) tag.item("Comment", "c");
  fixtures::BytesFile file(kAudio + tag.item("Title", "T").build());
  EXPECT_EQ(ReadApev2Tag(file).Title, "");
  EXPECT_LT(file.bytes_read, 70'000u);
}

TEST(ReadApev2Tag, FirstOfARepeatedKeyCounts) {
  const std::string tag =
      Apev2Builder().item("Title", "").item("Title", "First").item("TITLE", "Second").build();
  // The first Title is empty and does not count; the first item with text, First, does, and the
  // later TITLE is ignored.
  EXPECT_EQ(read_tag(kAudio + tag).Title, "First");
}

TEST(ReadApev2Tag, KeepsAtMostTheBoundOfAText) {
  const std::string long_title(kMaxItemTextSize + 1000, 'x');
  const std::string tag = Apev2Builder().item("Title", long_title).build();
  // A longer text is cut to its first kMaxItemTextSize bytes.
  EXPECT_EQ(read_tag(kAudio + tag).Title, long_title.substr(0, kMaxItemTextSize));
}

}  // namespace
}  // namespace mp3info

/*
 * Checks the ID3v2 frame-header parser and the lookup from frame ids to tag items.
 * ParseFrameHeader takes a version and raw bytes and returns the id, the size, the raw size bytes
 * and four flag booleans, each decoded by that version's layout. FrameHeaderSize gives how many
 * header bytes to step over. ItemOfFrameId maps the ids of every version to a TagItem, and TextOf
 * gives the TagTexts field that an item writes to.
 */
#include "mp3info/id3/id3v2_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "mp3info/id3/id3v2_frame_ids.h"

namespace mp3info {
namespace {

using namespace std::string_literals;

// Worked sizes: 2.2 reads three bytes big-endian, so 01 02 03 gives 0x010203. 2.3 reads four plain
// bytes, so a leading 0xFF counts in full. 2.4 keeps seven bits of each byte, so 00 00 01 7F gives
// 1<<7 | 0x7F = 0xFF, and 80 80 81 81 gives 0x81. A 2.3 header cut off before its flag bytes still
// yields its id and size.
TEST(Id3v2FrameHeader, EachVersionLaysOutIdAndSizeItsOwnWay) {
  struct Case {
    const char* what;
    int version;
    std::string bytes;
    std::string id;
    std::uint64_t size;
  } const cases[] = {
      {"2.2: three-byte id and size", 2, "TT2\x01\x02\x03"s, "TT2", 0x010203},
      {"2.3: plain size", 3, "TIT2\x00\x00\x01\x80\x00\x00"s, "TIT2", 0x180},
      {"2.3: top bits count", 3, "TIT2\xFF\x00\x00\x01\x00\x00"s, "TIT2", 0xFF000001},
      {"2.4: synchsafe size", 4, "TIT2\x00\x00\x01\x7F\x00\x00"s, "TIT2", 0xFF},
      {"2.4: top bits ignored", 4, "TIT2\x80\x80\x81\x81\x00\x00"s, "TIT2", 0x81},
      {"2.3 with its flag bytes missing", 3, "TIT2\x00\x00\x00\x05"s, "TIT2", 5},
  };
  for (const Case& c : cases) {
    const Id3v2FrameHeader frame = ParseFrameHeader(c.version, c.bytes);
    EXPECT_EQ(frame.Id, c.id) << c.what;
    EXPECT_EQ(frame.Size, c.size) << c.what;
    // SizeBytes is the slice right after the id and as long as the id: three bytes in 2.2, four
    // otherwise.
    EXPECT_EQ(frame.SizeBytes, c.bytes.substr(c.id.size(), c.id.size())) << c.what;
  }
  EXPECT_EQ(FrameHeaderSize(2), 6u);
  EXPECT_EQ(FrameHeaderSize(3), 10u);
  EXPECT_EQ(FrameHeaderSize(4), 10u);
}

// In 2.3, 0x0080 means compressed, 0x0040 encrypted and 0x0020 grouped. In 2.4 those are 0x0008,
// 0x0004 and 0x0040, and 0x0002 (unsynchronised) and 0x0001 (data length) are added. Compressed or
// encrypted each make a frame Unreadable, and a bit that belongs to the other version sets
// nothing.
TEST(Id3v2FrameHeader, FlagBitsMeanWhatTheirVersionSays) {
  struct Case {
    int version;
    std::uint16_t flags;
    bool unreadable, grouped, unsynchronised, data_length;
  } const cases[] = {
      {3, 0x0080, true, false, false, false},  // compressed
      {3, 0x0040, true, false, false, false},  // encrypted
      {3, 0x0020, false, true, false, false},
      {3, 0x0003, false, false, false, false},  // 2.4's bits mean nothing in 2.3
      {3, 0xE000, false, false, false, false},  // status bits
      {4, 0x0008, true, false, false, false},   // compressed
      {4, 0x0004, true, false, false, false},   // encrypted
      {4, 0x0040, false, true, false, false},
      {4, 0x0002, false, false, true, false},
      {4, 0x0001, false, false, false, true},
      {4, 0x00A0, false, false, false, false},  // 2.3's bits mean nothing in 2.4
  };
  for (const Case& c : cases) {
    // Builds a header of size 1 with the case's flag word written high byte first.
    const std::string bytes =
        "TIT2\0\0\0\x01"s + static_cast<char>(c.flags >> 8) + static_cast<char>(c.flags & 0xFF);
    const Id3v2FrameHeader frame = ParseFrameHeader(c.version, bytes);
    // Version and flag word in decimal, used only to label failures.
    const auto where = std::to_string(c.version) + " " + std::to_string(c.flags);
    EXPECT_EQ(frame.Unreadable, c.unreadable) << where;
    EXPECT_EQ(frame.Grouped, c.grouped) << where;
    EXPECT_EQ(frame.Unsynchronised, c.unsynchronised) << where;
    EXPECT_EQ(frame.HasDataLength, c.data_length) << where;
  }
  // Version 2.2 has no flag bytes: what follows the size is the data.
  const Id3v2FrameHeader v22 = ParseFrameHeader(2, "TT2\0\0\x01\xFF\xFF\xFF\xFF"s);
  EXPECT_EQ(v22.Size, 1u);
  // All four flags stay false even though the bytes after the size are all ones.
  EXPECT_FALSE(v22.Unreadable || v22.Grouped || v22.Unsynchronised || v22.HasDataLength);
}

// Lookup is exact: lower case, a trailing space or the empty string map to nothing. TDRC maps to
// RecordingTime, but 2.2's TDR and ids for other items such as TIT1, TPE2 and APIC map to nothing.
TEST(Id3v2FrameIds, EveryVersionsIdsNameTheirItem) {
  struct Case {
    const char* id;
    std::optional<TagItem> item;
  } const cases[] = {
      {"TIT2", TagItem::Title}, {"TT2", TagItem::Title},  {"TPE1", TagItem::Artist},
      {"TP1", TagItem::Artist}, {"TALB", TagItem::Album}, {"TAL", TagItem::Album},
      {"TYER", TagItem::Year},  {"TYE", TagItem::Year},   {"TDRC", TagItem::RecordingTime},
      {"TRCK", TagItem::Track}, {"TRK", TagItem::Track},  {"TCON", TagItem::Genre},
      {"TCO", TagItem::Genre},  {"TIT1", std::nullopt},   {"TPE2", std::nullopt},
      {"TDR", std::nullopt},    {"tit2", std::nullopt},   {"TIT2 ", std::nullopt},
      {"", std::nullopt},       {"APIC", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemOfFrameId(c.id), c.item) << c.id;
}

TEST(Id3v2FrameIds, RecordingTimeFillsTheYear) {
  TagTexts texts;
  // TextOf returns a writable field, and RecordingTime shares the Year field, so the result equals
  // a TagTexts with only Year, Track and Genre set.
  TextOf(TagItem::RecordingTime, texts) = "2003";
  TextOf(TagItem::Genre, texts) = "Rock";
  TextOf(TagItem::Track, texts) = "7";
  TagTexts expected;
  expected.Year = "2003";
  expected.Track = "7";
  expected.Genre = "Rock";
  EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace mp3info

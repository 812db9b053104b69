/*
 * Covers the 10-byte ID3v2 tag header. ParseId3v2Header takes the magic, version, flags and size
 * bytes from a string and returns an Id3v2Header. Its accessors derive what the flags mean, where
 * the body and the tag end, and how much of the body a file of a given size really holds.
 * ExtendedHeaderEnd applies each version's extended-header size rule, and ReadId3v2Header fetches
 * a header at a file offset.
 */
#include "mp3info/id3/id3v2_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"

namespace mp3info {
namespace {

using namespace std::string_literals;

// Only a case-sensitive "ID3" at the start is required: the three magic bytes alone parse, and
// shorter input does not.
TEST(Id3v2HeaderParse, NeedsId3AtTheStart) {
  EXPECT_FALSE(ParseId3v2Header(""));
  EXPECT_FALSE(ParseId3v2Header("ID"));
  EXPECT_FALSE(ParseId3v2Header("id3\x03\x00\x00\x00\x00\x00\x00"s));
  EXPECT_FALSE(ParseId3v2Header("TAG\x03\x00\x00\x00\x00\x00\x00"s));
  EXPECT_TRUE(ParseId3v2Header("ID3"));
}

// Size bytes are combined seven bits apart without masking their top bits. So 00 00 00 81 gives
// 129, 00 00 01 80 gives 128 + 128 = 256, and four 0xFF bytes give 255×2^21 + 255×2^14 + 255×2^7 +
// 255 = 538,984,575. Absent bytes count as zero, so 00 01 alone gives 1 << 14.
TEST(Id3v2HeaderParse, TakesVersionFlagsAndTheSizeBytesWhole) {
  struct Case {
    const char* what;
    std::string bytes;
    int version;
    std::uint8_t flags;
    std::uint64_t body_size;
  } const cases[] = {
      {"plain", "ID3\x03\x00\x40\x00\x00\x02\x01"s, 3, 0x40, 257},
      {"revision ignored", "ID3\x04\x07\x00\x00\x00\x00\x05"s, 4, 0, 5},
      {"a set top bit overlaps", "ID3\x03\x00\x00\x00\x00\x00\x81"s, 3, 0, 129},
      {"places add up", "ID3\x03\x00\x00\x00\x00\x01\x80"s, 3, 0, 256},
      {"largest synchsafe", "ID3\x04\x00\x00\x7F\x7F\x7F\x7F"s, 4, 0, 268'435'455},
      {"all bits set", "ID3\x02\x00\xFF\xFF\xFF\xFF\xFF"s, 2, 0xFF, 538'984'575},
      {"missing size bytes count as zero", "ID3\x03\x00\x00\x00\x01"s, 3, 0, 1u << 14},
      {"only the magic", "ID3"s, 0, 0, 0},
      {"bytes after the header ignored", "ID3\x03\x00\x00\x00\x00\x00\x0AXYZ"s, 3, 0, 10},
  };
  for (const Case& c : cases) {
    const auto header = ParseId3v2Header(c.bytes);
    ASSERT_TRUE(header) << c.what;
    EXPECT_EQ(header->MajorVersion, c.version) << c.what;
    EXPECT_EQ(header->Flags, c.flags) << c.what;
    EXPECT_EQ(header->BodySize, c.body_size) << c.what;
  }
}

// 0x80 means unsynchronised and 0x40 an extended header; 0x10 means a footer only in version 4,
// not in 3 or 5. end_of_body is 10 header bytes plus BodySize, here 110, and a footer adds 10
// more.
TEST(Id3v2HeaderParse, FlagsAndWhereTheTagEnds) {
  struct Case {
    int version;
    std::uint8_t flags;
    bool unsynchronised, extended, footer;
    std::uint64_t end_of_tag;
  } const cases[] = {
      {3, 0x00, false, false, false, 110},
      {3, 0x80, true, false, false, 110},
      {3, 0x40, false, true, false, 110},
      {3, 0x10, false, false, false, 110},  // no footer before version 2.4
      {4, 0x10, false, false, true, 120},
      {4, 0xD0, true, true, true, 120},
      {5, 0x10, false, false, false, 110},
      {2, 0x40, false, true, false, 110},  // compression in 2.2, read as the same bit
  };
  for (const Case& c : cases) {
    const Id3v2Header header{.MajorVersion = c.version, .Flags = c.flags, .BodySize = 100};
    EXPECT_EQ(header.unsynchronised(), c.unsynchronised) << c.version << " " << int{c.flags};
    EXPECT_EQ(header.has_extended_header(), c.extended) << c.version << " " << int{c.flags};
    EXPECT_EQ(header.has_footer(), c.footer) << c.version << " " << int{c.flags};
    EXPECT_EQ(header.end_of_body(), 110u);
    EXPECT_EQ(header.end_of_tag(), c.end_of_tag) << c.version << " " << int{c.flags};
  }
}

// The stored body is the claim cut to the file size minus 10 header bytes, and zero when the file
// is no longer than a header. Without a file size, the claim stands.
TEST(Id3v2HeaderParse, StoredBodyIsTheClaimCutAtTheEndOfTheFile) {
  const Id3v2Header header{.MajorVersion = 3, .BodySize = 1000};
  EXPECT_EQ(header.stored_body_size(std::nullopt), 1000u);
  EXPECT_EQ(header.stored_body_size(5000), 1000u);
  EXPECT_EQ(header.stored_body_size(1010), 1000u);
  EXPECT_EQ(header.stored_body_size(600), 590u);
  EXPECT_EQ(header.stored_body_size(10), 0u);
  EXPECT_EQ(header.stored_body_size(3), 0u);
}

// Measured from the extended header's start. 2.3 adds the four size bytes to a plain size, in 64
// bits, so 0xFFFFFFFF + 4 does not wrap. 2.4 and later read a synchsafe size that includes itself,
// so 00 00 01 00 is 128, and it is taken as given even when smaller than the size field.
TEST(Id3v2HeaderParse, ExtendedHeaderEndsByItsVersionsRule) {
  struct Case {
    int version;
    std::string size_bytes;
    std::uint64_t frames_start;
  } const cases[] = {
      {3, "\x00\x00\x00\x06"s, 10},             // the size leaves out its own four bytes
      {3, "\x00\x00\x01\x00"s, 260},            // plain, not synchsafe
      {3, "\xFF\xFF\xFF\xFF"s, 4'294'967'299},  // no overflow
      {4, "\x00\x00\x00\x0A"s, 10},             // the size counts itself
      {4, "\x00\x00\x01\x00"s, 128},            // synchsafe
      {4, "\x00\x00\x00\x02"s, 2},              // less than itself: as it says
      {5, "\x00\x00\x01\x00"s, 128},            // later versions as 2.4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtendedHeaderEnd(c.version, c.size_bytes), c.frames_start) << c.version;
  }
}

// The header at offset 5 is version 4 with the footer flag and size 0x20, so the tag ends 10 + 32
// + 10 = 52 bytes from its start. It must be fetched in a single request of kId3v2HeaderSize
// bytes.
TEST(Id3v2HeaderParse, ReadsTheHeaderAtAnOffsetInOneRead) {
  fixtures::BytesFile file("xxxxxID3\x04\x00\x10\x00\x00\x00\x20"s + std::string(40, '\0'));
  const auto header = ReadId3v2Header(file, 5);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->MajorVersion, 4);
  EXPECT_EQ(header->end_of_tag(), 10u + 32 + 10);
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(file.largest_request, kId3v2HeaderSize);
  // Offset 0 holds "xxx", so there is no tag there; offset 1000 is past the end.
  EXPECT_FALSE(ReadId3v2Header(file, 0));
  EXPECT_FALSE(ReadId3v2Header(file, 1000));  // past the end
  // A file cut off after the version byte still gives a header, with its size counting as zero.
  fixtures::BytesFile cut("ID3\x03"s);
  ASSERT_TRUE(ReadId3v2Header(cut, 0));
  EXPECT_EQ(ReadId3v2Header(cut, 0)->BodySize, 0u);
}

}  // namespace
}  // namespace mp3info

/*
 * These tests cover the two ID3v1 probes. IsId3v1Tag accepts text only if it begins with "TAG" in
 * capitals. Id3v1TagEndsAt reads just three bytes at 128 before a given end and checks them the
 * same way. BytesFile counts reads and records the largest request, so the tests can show the
 * probe reads nothing else.
 */
#include "mp3info/id3/id3v1_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"

namespace mp3info {
namespace {

using namespace std::string_literals;

TEST(Id3v1Probe, TagStartsWithTagInCapitals) {
  EXPECT_TRUE(IsId3v1Tag("TAG"));
  EXPECT_TRUE(IsId3v1Tag("TAG" + std::string(125, '\0')));
  EXPECT_TRUE(IsId3v1Tag("TAG+extended"));
  EXPECT_FALSE(IsId3v1Tag("TA"));
  EXPECT_FALSE(IsId3v1Tag("tag" + std::string(125, '\0')));
  EXPECT_FALSE(IsId3v1Tag(" TAG"));
  EXPECT_FALSE(IsId3v1Tag(""));
}

TEST(Id3v1Probe, LooksAtTheThreeBytes128BeforeTheEndOnly) {
  const std::string tag = "TAG" + std::string(125, 'x');
  // 50 filler bytes, a 128-byte tag ending at 178, then three stray bytes.
  fixtures::BytesFile file(std::string(50, 'a') + tag + "TAG");
  EXPECT_TRUE(Id3v1TagEndsAt(file, 50 + 128));
  // One read of exactly three bytes, at offset 50.
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(file.largest_request, 3u);
  // An end of 181 looks at offset 53, which falls inside the tag's filler.
  EXPECT_FALSE(Id3v1TagEndsAt(file, 50 + 128 + 3));  // "TAG" at the very end is no tag
  // An end of 128 looks at offset 0, where the filler is.
  EXPECT_FALSE(Id3v1TagEndsAt(file, 128));
  // A read that comes short finds none.
  fixtures::BytesFile cut("xxTA"s);
  // At end 130 the probe reads offset 2, but only "TA" is there, so the short read finds no tag.
  EXPECT_FALSE(Id3v1TagEndsAt(cut, 130));
}

}  // namespace
}  // namespace mp3info

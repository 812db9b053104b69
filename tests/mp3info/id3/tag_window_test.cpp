/*
 * Tests TagBodyWindow, which holds a bounded stretch of a tag body that follows a ten-byte header
 * and goes back to the file only when a request leaves that stretch. It also tests TagBodyCursor,
 * which walks the body through the window, reading and skipping, with or without restoring
 * unsynchronised bytes. The tests count the file's reads and its largest request to show how
 * little is fetched.
 */
#include "mp3info/id3/tag_window.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"

namespace mp3info {
namespace {

using namespace std::string_literals;

// A ten-byte tag header, then `body`.
fixtures::BytesFile tag_file(const std::string& body) {
  // The header's flag and size bytes are all zero, so body position 0 is file offset 10.
  return fixtures::BytesFile("ID3\x03\0\0\0\0\0\0"s + body);
}

// Byte i is the digit i mod 10, so any slice can be checked by eye: position 14 holds '4'.
std::string digits(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + i % 10);
  return out;
}

TEST(TagBodyWindow, GivesBodyBytesByPositionAndReadsOnlyOutsideTheWindow) {
  const std::string body = digits(100);
  fixtures::BytesFile file = tag_file(body);
  // A 16-byte window over a 100-byte body, whose first fill covers positions 0 to 15.
  TagBodyWindow window(file, body.size(), 16);
  EXPECT_EQ(window.size(), 16u);
  EXPECT_EQ(window.bytes(0, 4), "0123");
  EXPECT_EQ(window.bytes(12, 4), "2345");
  // Both requests lay inside that first fill, so the file was read once.
  EXPECT_EQ(file.reads, 1);
  EXPECT_EQ(window.bytes(14, 4), "4567");  // crosses the window's end: read again from 14
  EXPECT_EQ(file.reads, 2);
  // The refill at 14 covers 14 to 29, so the ten bytes from 20 come from memory.
  EXPECT_EQ(window.rest_from(20), body.substr(20, 10));  // what the window still holds
  EXPECT_EQ(file.reads, 2);
  // 98 plus 10 passes the body's 100 bytes, so only the last two come back; from 100 nothing does.
  EXPECT_EQ(window.bytes(98, 10), "89");  // cut at the end of the data
  EXPECT_EQ(window.bytes(100, 1), "");
  EXPECT_LE(file.largest_request, 16u);
}

TEST(TagBodyWindow, IsNoLargerThanTheBodyAndNoSmallerThanSixteen) {
  fixtures::BytesFile file = tag_file(digits(40));
  // A 16 KiB window shrinks to the 40-byte body; a 1-byte window rises to the floor of 16.
  EXPECT_EQ(TagBodyWindow(file, 40, 16 * 1024).size(), 40u);
  EXPECT_EQ(TagBodyWindow(file, 40, 1).size(), 16u);
}

TEST(TagBodyWindow, ShortReadEndsTheDataThere) {
  fixtures::BytesFile file = tag_file(digits(30));
  TagBodyWindow window(file, 1000, 64);  // the claim runs past the file
  // Before any read the end is the claimed 1000; the short read of 30 lowers it, and nothing lies
  // past it.
  EXPECT_EQ(window.data_end(), 1000u);
  EXPECT_EQ(window.bytes(0, 64), digits(30));
  EXPECT_EQ(window.data_end(), 30u);
  EXPECT_EQ(window.bytes(30, 4), "");
}

TEST(TagBodyCursor, ReadsAndSkipsPlainBytesAcrossWindows) {
  const std::string body = digits(50);
  fixtures::BytesFile file = tag_file(body);
  TagBodyWindow window(file, body.size(), 16);
  TagBodyCursor cursor(window, false);
  // Twenty bytes span two 16-byte fills; the later read asks for more than is left and gets the 25
  // that remain.
  EXPECT_EQ(cursor.read(20), body.substr(0, 20));
  EXPECT_TRUE(cursor.skip(5));
  EXPECT_EQ(cursor.position(), 25u);
  EXPECT_EQ(cursor.read(100), body.substr(25));
  EXPECT_TRUE(cursor.at_end());
}

TEST(TagBodyCursor, RestoresUnsynchronisedBytesWhereverTheWindowCutsThem) {
  // Every 0xFF is followed by a zero that the writer put there.
  std::string stored, restored;
  for (int i = 0; i < 40; ++i) {
    stored += "a\xFF\x00"s;
    restored += "a\xFF"s;
  }
  // 16, 17 and 18 leave 1, 2 and 0 over a multiple of three, so a window edge falls at each place
  // in the stored three-byte group, including between 0xFF and its zero.
  for (const std::size_t window_size : {16u, 17u, 18u, 1024u}) {
    fixtures::BytesFile file = tag_file(stored);
    TagBodyWindow window(file, stored.size(), window_size);
    TagBodyCursor cursor(window, true);
    EXPECT_EQ(cursor.read(7), restored.substr(0, 7)) << window_size;
    // Positions count restored bytes: 7 read and 10 skipped put the cursor at restored byte 17.
    EXPECT_TRUE(cursor.skip(10)) << window_size;
    EXPECT_EQ(cursor.read(1000), restored.substr(17)) << window_size;
    EXPECT_TRUE(cursor.at_end()) << window_size;
  }
}

TEST(TagBodyCursor, ClaimPastTheStoredBytesEndsTheWalkWithoutReadingThem) {
  fixtures::BytesFile file = tag_file(digits(5000));
  TagBodyWindow window(file, 5000, 16);
  TagBodyCursor cursor(window, true);
  EXPECT_EQ(cursor.read(4), "0123");
  const int reads = file.reads;
  // After four bytes only 4996 remain, so a skip of 4997 fails, leaves the cursor at the end and
  // costs no read.
  EXPECT_FALSE(cursor.skip(4997));
  EXPECT_TRUE(cursor.at_end());
  EXPECT_EQ(file.reads, reads);
}

}  // namespace
}  // namespace mp3info

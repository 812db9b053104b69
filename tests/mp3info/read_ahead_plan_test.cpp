/*
 * ReadAheadSpans reads the ID3v2 header at the start of a 4096-byte head run and names the byte
 * spans to fetch ahead. The first is the tag's first window of up to 16384 bytes after its 10-byte
 * header. The second reaches from 4096 bytes before the audio start to 4096 bytes after it, or
 * 16384 after it in the full reading. A tag that ends within the head run, or no tag at all, asks
 * for nothing.
 */
#include "mp3info/read_ahead_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace mp3info {
namespace {

using fileio::ByteSpan;

// A head run of 4096 bytes led by an ID3v2 header with these version, flags and size bytes.
std::string head_with(unsigned char version, unsigned char flags, std::string size_bytes) {
  // "ID3", the version, a zero revision, the flags, then the four size bytes.
  std::string head = std::string("ID3") + static_cast<char>(version) + '\0' +
                     static_cast<char>(flags) + size_bytes;
  head.resize(4096, '\0');
  return head;
}

TEST(ReadAheadSpans, NamesTheTagsFirstWindowAndThePagesAroundTheAudio) {
  struct Case {
    const char* what;
    std::string head;
    Reading reading;
    std::vector<ByteSpan> spans;
  } const cases[] = {
      {"no tag", std::string(4096, '\xFF'), Reading::Standard, {}},
      {"a head shorter than a tag header",
       std::string("ID3\x03\0\0\0\x04", 8),
       Reading::Standard,
       {}},
      {"a tag within the head run",
       head_with(3, 0, std::string("\0\0\x1F\x76", 4)),
       Reading::Standard,
       {}},
      {"a tag of 64 KiB",
       head_with(3, 0, std::string("\0\x04\0\0", 4)),
       Reading::Standard,
       {{10, 10 + 16384}, {65546 - 4096, 65546 + 4096}}},
      {"a tag shorter than the window",
       head_with(3, 0, std::string("\0\0\x5D\x60", 4)),  // 12000
       Reading::Standard,
       {{10, 12010}, {12010 - 4096, 12010 + 4096}}},
      {"size bytes taken whole",
       head_with(3, 0, std::string("\0\0\x80\0", 4)),  // 16384, not 0
       Reading::Standard,
       {{10, 16394}, {16394 - 4096, 16394 + 4096}}},
      {"full reading: the first stretch of frames",
       head_with(3, 0, std::string("\0\x04\0\0", 4)),
       Reading::Full,
       {{10, 16394}, {65546 - 4096, 65546 + 16384}}},
      {"full reading: after a version 2.4 footer",
       head_with(4, 0x10, std::string("\0\x04\0\0", 4)),
       Reading::Full,
       {{10, 16394}, {65556 - 4096, 65556 + 16384}}},
      {"the standard reading: a footer's bytes are the audio's",
       head_with(4, 0x10, std::string("\0\x04\0\0", 4)),
       Reading::Standard,
       {{10, 16394}, {65546 - 4096, 65546 + 4096}}},
  };
  // Sizes use seven bits a byte: 00 04 00 00 gives 4 × 16384 = 65536, so the tag ends at 65546. An
  // 0x80 in the third byte is taken whole, as 128 × 128 = 16384. A version 2.4 footer flag adds 10
  // bytes only in the full reading.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAheadSpans(c.head, c.reading), c.spans) << c.what;
  }
}

}  // namespace
}  // namespace mp3info

/*
 * Tests FindAudioEnd, which takes a file, its size and the offset where audio starts, and returns
 * where the audio stops once the ID3v1, APEv2 and Lyrics3 blocks after it are left out. The blocks
 * may come in any order. One whose stated size or markers do not fit, or that starts before the
 * audio, stays counted as audio, and at most four blocks are taken off.
 */
#include "mp3info/mpeg/audio_end.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

// The file's size is its bytes' length, and the audio starts at 0 unless given.
std::uint64_t audio_end(const std::string& bytes, std::uint64_t audio_start = 0) {
  fixtures::BytesFile file(bytes);
  return FindAudioEnd(file, bytes.size(), audio_start);
}

TEST(FindAudioEnd, LeavesOutTheTagsAppendedInAnyOrder) {
  const std::string audio(1000, '\0');
  const std::string v1 = fixtures::id3v1_tag({.title = "v1"});
  const std::string ape = fixtures::ape_tag("Title", "ape");
  const std::string lyrics2 = fixtures::lyrics3v2_block("la la la");
  const std::string lyrics1 = fixtures::lyrics3v1_block("la la la");
  struct Case {
    const char* what;
    std::string end;
    // How many trailing bytes the call must drop; 0 means the end is taken as audio.
    std::uint64_t left_out;
  } const cases[] = {
      {"nothing", "", 0},
      {"ID3v1", v1, 128},
      {"APEv2 with a header", ape, ape.size()},
      {"APEv2 without a header", fixtures::ape_tag("Title", "ape", false),
       fixtures::ape_tag("Title", "ape", false).size()},
      {"Lyrics3 v2", lyrics2, lyrics2.size()},
      {"Lyrics3 v1", lyrics1, lyrics1.size()},
      {"APEv2 then ID3v1", ape + v1, ape.size() + 128},
      {"ID3v1 then APEv2", v1 + ape, ape.size() + 128},
      {"APEv2, Lyrics3 v2 and ID3v1", ape + lyrics2 + v1, ape.size() + lyrics2.size() + 128},
      {"two ID3v1 tags", v1 + v1, 256},
      {"APEv2 claiming more than the file", fixtures::ape_tag("Title", "ape", true, 1'000'000), 0},
      {"APEv2 claiming less than its footer", fixtures::ape_tag("Title", "ape", false, 31), 0},
      {"Lyrics3 v2 of a wrong size", fixtures::lyrics3v2_block("la la la", "000030"), 0},
      {"Lyrics3 v2 of a size not in digits", fixtures::lyrics3v2_block("la la la", "00 03x"), 0},
      {"\"LYRICSEND\" without a beginning", std::string(20, 'x') + "LYRICSEND", 0},
  };
  // Whatever comes after, the 1000 bytes of audio stay, so each good case returns 1000 and each
  // bad one the whole size.
  for (const Case& c : cases) {
    const std::string file = audio + c.end;
    EXPECT_EQ(audio_end(file), file.size() - c.left_out) << c.what;
  }
}

TEST(FindAudioEnd, CountsOnlyBlocksAfterTheAudioStart) {
  const std::string v1 = fixtures::id3v1_tag({.title = "v1"});
  // The tag takes bytes 100 to 227.
  const std::string file = std::string(100, '\0') + v1;
  // With the audio starting at 100 the tag is dropped and the audio ends there.
  EXPECT_EQ(audio_end(file, 100), 100u);
  EXPECT_EQ(audio_end(file, 101), file.size());  // the tag begins before the audio
  EXPECT_EQ(audio_end(file, file.size()), file.size());
  // An audio start at or past the end leaves nothing to drop, so the file's size comes back.
  EXPECT_EQ(audio_end(file, file.size() + 10), file.size());
}

// Five ID3v1 tags follow 100 bytes; only four are taken off, so the first stays as audio and the
// end is 100 + 128.
TEST(FindAudioEnd, LooksForAtMostFourBlocks) {
  const std::string v1 = fixtures::id3v1_tag({});
  const std::string file = std::string(100, '\0') + v1 + v1 + v1 + v1 + v1;
  EXPECT_EQ(audio_end(file), 100u + 128);
}

}  // namespace
}  // namespace mp3info

/*
 * Tests the AIFF and AIFF-C reader by building FORM files from IFF chunks (COMM, SSND, NAME, AUTH,
 * "ID3 "), serving them from an in-memory BytesFile and comparing the FileFacts that ReadAiffFile
 * returns. Audio facts come from COMM, and SSND's sound bytes give the rate of compressed forms.
 * Tag texts come from NAME, AUTH and an ID3v2 tag, with the ID3 items taking precedence. IsAiff is
 * tested on a form's opening bytes and ExtendedToHz on COMM's 10-byte extended-precision rate.
 */
#include "mp3info/riff/aiff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"
#include "support/riff_builder.h"

namespace mp3info {
namespace {

using fixtures::aiff_comm;
using fixtures::aiff_file;
using fixtures::extended_rate;
using fixtures::Id3v2Builder;
using fixtures::iff_chunk;
using namespace std::string_literals;

// Keeps the BytesFile alive only for the one ReadAiffFile call, so each test can pass a plain
// string.
FileFacts read_aiff(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadAiffFile(file);
}

// SSND's offset and block size, then the sound.
std::string ssnd(std::size_t sound_bytes) {
  // The 8 zero bytes come before the sound, so ssnd(40) yields a 48-byte chunk body and ssnd(0)
  // still writes a chunk.
  return iff_chunk("SSND", std::string(8 + sound_bytes, '\0'));
}

// Both the container id and the form type are checked: another FORM type is refused, and so is the
// AIFF type under a RIFF header.
TEST(AiffFile, TellsAiffAndAifcFromOtherForms) {
  EXPECT_TRUE(
      IsAiff("FORM\0\0\0\x40"
             "AIFFCOMM"s));
  EXPECT_TRUE(
      IsAiff("FORM\0\0\0\x40"
             "AIFCFVER"s));
  EXPECT_FALSE(
      IsAiff("FORM\0\0\0\x40"
             "8SVX"s));
  EXPECT_FALSE(
      IsAiff("RIFF\0\0\0\x40"
             "AIFF"s));
}

TEST(AiffFile, ExtendedSampleRateInWholeHertz) {
  // Round trips over whole rates, including 1 Hz and the largest uint32, so the conversion must
  // hold every 32-bit value exactly.
  for (const std::uint32_t hz : {44100u, 48000u, 8000u, 11025u, 2822400u, 1u, 4294967295u}) {
    EXPECT_EQ(ExtendedToHz(extended_rate(hz)), hz);
  }
  // Ten zero bytes give 0 Hz, not an empty result.
  EXPECT_EQ(ExtendedToHz(std::string(10, '\0')), 0u);
  // 22050.5 Hz: the fraction is dropped.
  EXPECT_EQ(ExtendedToHz("\x40\x0D\xAC\x45\0\0\0\0\0\0"s), 22050u);
  // Negative, 2^32 and beyond, infinity.
  EXPECT_EQ(ExtendedToHz("\xC0\x0E\xAC\x44\0\0\0\0\0\0"s), std::nullopt);
  EXPECT_EQ(ExtendedToHz("\x40\x1F\x80\0\0\0\0\0\0\0"s), std::nullopt);
  EXPECT_EQ(ExtendedToHz("\x7F\xFF\x80\0\0\0\0\0\0\0"s), std::nullopt);
}

TEST(AiffFile, AudioFactsByCompression) {
  struct Case {
    const char* what;
    bool aifc;
    std::string comm;
    std::size_t sound_bytes;
    std::string codec;
    std::int32_t seconds;
    std::int64_t milliseconds;
    std::int32_t kbps, hz, channels;
  };
  // First case: 132,305 frames over 44100 Hz is 3.0001 s, which truncates to 3 s and 3000 ms, and
  // 16 bits × 2 × 44100 = 1,411,200 bit/s gives 1411. In the mu-law case COMM says 16 bits, yet
  // 16,000 sound bytes over 2 s give 64 kbps, so that rate comes from SSND. QDM2 likewise gives
  // 20,000 bytes over 5 s, or 32 kbps.
  const Case cases[] = {
      {"AIFF: frames over rate, bits by channels by rate", false,
       aiff_comm(2, 44100 * 3 + 5, 16, 44100), 0, "pcm", 3, 3000, 1411, 44100, 2},
      {"AIFF-C uncompressed", true, aiff_comm(1, 8000 * 4, 8, 8000, "NONE"), 0, "pcm", 4, 4000, 64,
       8000, 1},
      {"a frame short of 2 s", true, aiff_comm(1, 8000 * 2 - 1, 8, 8000, "NONE"), 0, "pcm", 1, 1999,
       64, 8000, 1},
      {"AIFF-C little-endian samples", true, aiff_comm(2, 48000 * 2, 24, 48000, "sowt"), 0, "pcm",
       2, 2000, 2304, 48000, 2},
      {"AIFF-C mu-law: the average over the sound data", true,
       aiff_comm(1, 8000 * 2, 16, 8000, "ulaw"), 8000 * 2, "mulaw", 2, 2000, 64, 8000, 1},
      {"an unknown compression has no codec name", true, aiff_comm(2, 22050 * 5, 16, 22050, "QDM2"),
       20000, "", 5, 5000, 32, 22050, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case has COMM followed by SSND; a sound_bytes of 0 still writes SSND's 8-byte prefix.
    const FileFacts facts =
        read_aiff(aiff_file(iff_chunk("COMM", c.comm) + ssnd(c.sound_bytes), c.aifc));
    ASSERT_TRUE(facts.Audio);
    EXPECT_EQ(facts.Audio->Format, "aiff");
    EXPECT_EQ(facts.Audio->Codec, c.codec);
    EXPECT_EQ(facts.Audio->Seconds, c.seconds);
    EXPECT_EQ(facts.Audio->Milliseconds, c.milliseconds);
    EXPECT_EQ(facts.Audio->BitrateKbps, c.kbps);
    EXPECT_EQ(facts.Audio->SamplingRateHz, c.hz);
    EXPECT_EQ(facts.Audio->Channels, c.channels);
    // Vbr stays false for every compression, the averaged ones included.
    EXPECT_FALSE(facts.Audio->Vbr);
  }
}

// TIT2 replaces NAME and TRCK gives the track, while AUTH still fills the artist because the tag
// has no artist frame. The ID3 chunk is read even though it comes last.
TEST(AiffFile, Id3ChunkItemsComeBeforeNameAndAuthor) {
  const std::string tag =
      Id3v2Builder(4).text_frame("TIT2", "Id3 Title", 3).text_frame("TRCK", "2").build();
  const FileFacts facts = read_aiff(aiff_file(
      iff_chunk("NAME", "Name") + iff_chunk("AUTH", "Auth") +
      iff_chunk("COMM", aiff_comm(2, 10, 16, 44100)) + ssnd(40) + iff_chunk("ID3 ", tag)));
  EXPECT_EQ(facts.Tags, (TagTexts{"Id3 Title", "Auth", "", "", "2", ""}));
}

TEST(AiffFile, NameAndAuthorAlone) {
  const FileFacts facts =
      read_aiff(aiff_file(iff_chunk("NAME", "\xE6\x9B\xB2"s) + iff_chunk("AUTH", "Someone")));
  // The UTF-8 NAME comes back converted, as ChunkText does it; with no COMM, Audio stays empty
  // although tags are found.
  EXPECT_EQ(facts.Tags, (TagTexts{"\x8B\xC8"s, "Someone", "", "", "", ""}));
  EXPECT_FALSE(facts.Audio);
}

TEST(AiffFile, ACutFileOnlyLosesItems) {
  const std::string tag = Id3v2Builder(3).text_frame("TALB", "Album").build();
  const std::string whole =
      aiff_file(iff_chunk("COMM", aiff_comm(1, 100, 8, 8000)) + iff_chunk("NAME", "Title") +
                ssnd(100) + iff_chunk("ID3 ", tag));
  const FileFacts full = read_aiff(whole);
  ASSERT_EQ(full.Tags, (TagTexts{"Title", "", "Album", "", "", ""}));
  // Every prefix, from empty to one byte short, is read: each text may only be shortened, never
  // replaced, and any Audio still found keeps COMM's 8000 Hz.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const FileFacts cut = read_aiff(whole.substr(0, length));
    for (auto member : {&TagTexts::Title, &TagTexts::Album}) {
      EXPECT_TRUE((full.Tags.*member).starts_with(cut.Tags.*member));
    }
    // No chunk carries an artist, so none may appear from misread bytes.
    EXPECT_EQ(cut.Tags.Artist, "");
    if (cut.Audio) {
      EXPECT_EQ(cut.Audio->SamplingRateHz, 8000);
    }
  }
}

}  // namespace
}  // namespace mp3info

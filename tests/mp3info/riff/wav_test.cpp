/*
 * Tests ReadWavFile and IsWav on RIFF and RF64 WAVE files built from chunks and served by
 * BytesFile. The reader walks the chunk list. fmt gives the format, data (or ds64 for RF64) gives
 * the audio size, and fact gives the sample count for compressed formats. LIST INFO and an id3
 * chunk give the tag texts, with ID3 items taking precedence. BytesFile's read counters show that
 * big chunks and long runs of chunks are passed with few reads, and cut or over-claiming files
 * only lose facts.
 */
#include "mp3info/riff/wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"
#include "support/riff_builder.h"

namespace mp3info {
namespace {

using fixtures::Id3v2Builder;
using fixtures::info_list;
using fixtures::le32;
using fixtures::le64;
using fixtures::riff_chunk;
using fixtures::riff_chunk_claiming;
using fixtures::wav_file;
using fixtures::wav_format;
using namespace std::string_literals;

FileFacts read_wav(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadWavFile(file);
}

// A file whose data chunk claims `data_size` bytes that are not stored: the file's size says
// they are there, reads end before them.
FileFacts read_wav_claiming_data(const std::string& head_chunks, std::uint32_t data_size) {
  // Only the data chunk's 8-byte header is stored, but the second BytesFile argument makes the
  // file report data_size more bytes, so timing uses the claimed size without any of it being
  // read.
  const std::string bytes = wav_file(head_chunks + "data" + le32(data_size));
  fixtures::BytesFile file(bytes, bytes.size() + data_size);
  return ReadWavFile(file);
}

TEST(WavFile, TellsRiffAndRf64WaveFromOtherStarts) {
  // Both RIFF and RF64 ids are accepted with a WAVE form; an AVI form, a cut form id and an ID3
  // tag start are refused.
  EXPECT_TRUE(IsWav("RIFF\x24\0\0\0WAVEfmt "s));
  EXPECT_TRUE(IsWav("RF64\xFF\xFF\xFF\xFFWAVEds64"s));
  EXPECT_FALSE(IsWav("RIFF\x24\0\0\0AVI LIST"s));
  EXPECT_FALSE(IsWav("RIFF\x24\0\0\0WAV"s));
  EXPECT_FALSE(IsWav("ID3\x03\0\0\0\0\0\0"s));
}

TEST(WavFile, AudioFactsByFormat) {
  struct Case {
    const char* what;
    std::string format;
    std::uint32_t data_bytes;
    std::string codec;
    std::int32_t seconds;
    std::int64_t milliseconds;
    std::int32_t kbps, hz, channels;
  };
  // First case: 44100 × 5.5 frames of 4 bytes give 5 s and 5500 ms, and 16 × 2 × 44100 = 1,411,200
  // bit/s gives 1411. MP3 uses the stated rate instead: 16000 × 61 bytes at 16000 B/s is 61 s, and
  // 16000 × 8 = 128,000 bit/s gives 128. IEEE float still reports pcm.
  const Case cases[] = {
      {"16-bit stereo PCM: data over block size over rate, bits by channels by rate",
       wav_format(1, 2, 44100, 16), 44100 * 4 * 5 + 44100 * 2, "pcm", 5, 5500, 1411, 44100, 2},
      {"8-bit mono: a frame short of 3 s", wav_format(1, 1, 8000, 8), 8000 * 3 - 1, "pcm", 2, 2999,
       64, 8000, 1},
      {"IEEE float", wav_format(3, 2, 48000, 32), 48000 * 8 * 2, "pcm", 2, 2000, 3072, 48000, 2},
      {"extensible 24-bit six channels", fixtures::wav_format_extensible(1, 6, 48000, 24),
       48000 * 18 * 7, "pcm", 7, 7000, 6912, 48000, 6},
      {"mu-law", wav_format(7, 1, 8000, 8), 8000 * 10, "mulaw", 10, 10000, 64, 8000, 1},
      {"MP3 in WAV without fact: data over the stated average bytes a second",
       wav_format(0x55, 2, 44100, 16000, 1, 0), 16000 * 61, "mp3", 61, 61000, 128, 44100, 2},
      {"MP3 in WAV a byte short of 2 s", wav_format(0x55, 2, 44100, 16000, 1, 0), 16000 * 2 - 1,
       "mp3", 1, 1999, 128, 44100, 2},
      {"an unknown tag has no codec name, its stated average gives the rate",
       wav_format(0x1234, 2, 22050, 4000, 4, 4), 4000 * 2, "", 2, 2000, 32, 22050, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case holds only fmt and a data header claiming data_bytes, so timing rests on that
    // claim alone.
    const FileFacts facts = read_wav_claiming_data(riff_chunk("fmt ", c.format), c.data_bytes);
    ASSERT_TRUE(facts.Audio);
    EXPECT_EQ(facts.Audio->Format, "wav");
    EXPECT_EQ(facts.Audio->Codec, c.codec);
    EXPECT_EQ(facts.Audio->Seconds, c.seconds);
    EXPECT_EQ(facts.Audio->Milliseconds, c.milliseconds);
    EXPECT_EQ(facts.Audio->BitrateKbps, c.kbps);
    EXPECT_EQ(facts.Audio->SamplingRateHz, c.hz);
    EXPECT_EQ(facts.Audio->Channels, c.channels);
    EXPECT_FALSE(facts.Audio->Vbr);
    // Both stay -1 for every format here, MP3 data included.
    EXPECT_EQ(facts.Audio->BitrateIndex, -1);
    EXPECT_EQ(facts.Audio->ChannelMode, -1);
  }
}

TEST(WavFile, CompressedAudioIsTimedByTheFactChunksSamples) {
  // IMA ADPCM at 22050 Hz: 4 bits a sample, but its blocks carry headers, so only the sample
  // count tells the time (9 s here, where the data alone would say 8).
  const FileFacts facts =
      read_wav_claiming_data(riff_chunk("fmt ", wav_format(0x11, 1, 22050, 11100, 512, 4)) +
                                 riff_chunk("fact", le32(22050 * 9 + 100)),
                             11100 * 8);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Codec, "adpcm_ima");
  // 198,550 / 22050 = 9.0045 s gives 9 s, whereas 88,800 data bytes at 11,100 B/s would give only
  // 8.
  EXPECT_EQ(facts.Audio->Seconds, 9);
  EXPECT_EQ(facts.Audio->Milliseconds, 9'004);  // 198,550 samples
  // The bitrate still comes from the stated 11,100 bytes a second: 88,800 bit/s gives 88.
  EXPECT_EQ(facts.Audio->BitrateKbps, 88);
}

TEST(WavFile, Rf64TakesTheDataSizeFromDs64) {
  const std::uint64_t data_size = 44100ULL * 4 * 30000;  // over 4 GiB: 30000 s
  // The three 64-bit values are the RIFF size, the data size and the sample count, followed by a
  // 32-bit zero. Because data's own size is 0xFFFFFFFF, only ds64 gives the length: 5,292,000,000
  // bytes at 176,400 B/s is 30000 s.
  const std::string ds64 =
      le64(data_size + 100) + le64(data_size) + le64(44100ULL * 30000) + le32(0);
  std::string bytes =
      wav_file(riff_chunk("ds64", ds64) + riff_chunk("fmt ", wav_format(1, 2, 44100, 16)) + "data" +
               le32(0xFFFFFFFF));
  // Overwriting the first four bytes turns the built file into RF64.
  bytes.replace(0, 4, "RF64");
  // The file reports the 5 GB of data as present without storing it.
  fixtures::BytesFile file(bytes, bytes.size() + data_size);
  const FileFacts facts = ReadWavFile(file);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 30000);
}

TEST(WavFile, InfoTextsFillTheItems) {
  const FileFacts facts = read_wav(wav_file(riff_chunk("fmt ", wav_format(1, 2, 44100, 16)) +
                                            info_list({{"IART", "Artist"},
                                                       {"INAM", "Title"},
                                                       {"IPRD", "Album"},
                                                       {"ICRD", "2001-05-06"},
                                                       {"IGNR", "Jazz"},
                                                       {"ITRK", "3/12"}}) +
                                            riff_chunk("data", std::string(8, '\0'))));
  // ICRD's date gives only its first four characters as the year, while ITRK's "3/12" is kept
  // whole.
  EXPECT_EQ(facts.Tags, (TagTexts{"Title", "Artist", "Album", "2001", "3/12", "Jazz"}));
}

TEST(WavFile, InfoTextOfNoStatedEncoding) {
  struct Case {
    const char* what;
    std::string stored, expected;
  };
  // UTF-8 that maps into code page 932 is converted, and a character with no mapping becomes a
  // single '?'. Text that is not valid UTF-8 is kept byte for byte.
  const Case cases[] = {
      {"code page 932 keeps its bytes", "\x83\x65\x83\x58\x83\x67"s, "\x83\x65\x83\x58\x83\x67"s},
      {"UTF-8 is converted", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"s, "\x83\x65\x83\x58\x83\x67"s},
      {"a character code page 932 lacks becomes ?", "\xC3\xA9t\xC3\xA9"s, "?t?"s},
      {"Latin-1 is no UTF-8 and keeps its bytes", "caf\xE9"s, "caf\xE9"s},
      {"ASCII", "Plain", "Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileFacts facts = read_wav(wav_file(info_list({{"INAM", c.stored}})));
    EXPECT_EQ(facts.Tags.Title, c.expected);
  }
}

TEST(WavFile, TrackFromIprtWhereNoItrk) {
  // IPRT fills the track only when there is no ITRK; with both present, ITRK wins even though IPRT
  // comes first.
  EXPECT_EQ(read_wav(wav_file(info_list({{"IPRT", "7"}}))).Tags.Track, "7");
  EXPECT_EQ(read_wav(wav_file(info_list({{"IPRT", "7"}, {"ITRK", "8"}}))).Tags.Track, "8");
}

TEST(WavFile, Id3ChunkItemsComeBeforeInfo) {
  const std::string tag =
      Id3v2Builder(3).text_frame("TIT2", "Id3 Title").text_frame("TYER", "1999").build();
  // Both the lower-case and upper-case chunk ids are read as ID3.
  for (const char* id : {"id3 ", "ID3 "}) {
    SCOPED_TRACE(id);
    const FileFacts facts = read_wav(
        wav_file(info_list({{"INAM", "Info Title"}, {"IART", "Info Artist"}, {"ICRD", "2005"}}) +
                 riff_chunk("data", std::string(8, '\0')) + riff_chunk(id, tag)));
    // The ID3 title and year replace INFO's, while INFO's artist survives because the tag has no
    // TPE1; since the ID3 chunk follows data, the walk must get past data to reach it.
    EXPECT_EQ(facts.Tags, (TagTexts{"Id3 Title", "Info Artist", "", "1999", "", ""}));
  }
}

TEST(WavFile, Id3TagIsNotReadBeyondItsChunk) {
  // The chunk holds the tag's header and first frame; the second frame is there after it.
  const std::string tag =
      Id3v2Builder(3).text_frame("TIT2", "Title").text_frame("TPE1", "Stray").build();
  // A 10-byte tag header, a 10-byte frame header, the text frame's encoding byte and the 5 bytes
  // of "Title".
  const auto first_frame_end = static_cast<std::uint32_t>(10 + 10 + 1 + 5);
  // The chunk's size ends the tag after TIT2 although all of the tag's bytes follow, so TPE1 must
  // not be read.
  const FileFacts facts = read_wav(wav_file(riff_chunk_claiming("id3 ", first_frame_end, tag)));
  EXPECT_EQ(facts.Tags, (TagTexts{"Title", "", "", "", "", ""}));
}

TEST(WavFile, OddSizedChunksArePaddedToEven) {
  // Both "odd" (3 bytes) and the 8001-byte data chunk need a pad byte. If padding were skipped,
  // every chunk after "junk" would be misread. 8001 frames at 8000 Hz truncate to 1 s.
  const FileFacts facts =
      read_wav(wav_file(riff_chunk("junk", "odd") + info_list({{"INAM", "ab"}}) +
                        riff_chunk("fmt ", wav_format(1, 1, 8000, 8)) +
                        riff_chunk("data", std::string(8001, '\x80'))));
  EXPECT_EQ(facts.Tags.Title, "ab");
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 1);
}

TEST(WavFile, WithoutFormatChunkNoAudio) {
  // A data chunk alone gives no Audio, and the facts equal the defaults, tags included.
  const FileFacts facts = read_wav(wav_file(riff_chunk("data", std::string(100, '\0'))));
  EXPECT_FALSE(facts.Audio);
  EXPECT_EQ(facts, FileFacts{});
}

TEST(WavFile, DataClaimingMoreThanTheFileIsTimedByWhatIsThere) {
  // data claims 800,000 bytes, or 100 s at 8000 B/s, but the file holds only 16,000, so the real
  // size bounds it to 2 s.
  const FileFacts facts =
      read_wav(wav_file(riff_chunk("fmt ", wav_format(1, 1, 8000, 8)) +
                        riff_chunk_claiming("data", 8000 * 100, std::string(8000 * 2, '\x80'))));
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 2);
}

TEST(WavFile, ZeroSizedChunksEndTheWalkAfterABoundedNumber) {
  std::string chunks;
  // 10,000 empty chunks, 80,000 bytes of headers, put INFO out of reach: the walk stops after a
  // bounded count, returns default facts and makes at most two reads.
  for (int i = 0; i < 10000; ++i) chunks += riff_chunk("junk", "");
  fixtures::BytesFile file(wav_file(chunks + info_list({{"INAM", "Far"}})));
  EXPECT_EQ(ReadWavFile(file), FileFacts{});
  EXPECT_LE(file.reads, 2);
}

TEST(WavFile, ALargeDataChunkIsPassedOverUnread) {
  const std::string tag = Id3v2Builder(4).text_frame("TIT2", "End", 3).build();
  // 1 MiB of data lies between fmt and the items. The read limits show it is passed over, not
  // read, yet the INFO and id3 chunks after it are found.
  fixtures::BytesFile file(wav_file(riff_chunk("fmt ", wav_format(1, 2, 44100, 16)) +
                                    riff_chunk("data", std::string(1 << 20, '\x01')) +
                                    info_list({{"IART", "After"}}) + riff_chunk("id3 ", tag)));
  const FileFacts facts = ReadWavFile(file);
  EXPECT_EQ(facts.Tags.Title, "End");
  EXPECT_EQ(facts.Tags.Artist, "After");
  EXPECT_LE(file.reads, 10);
  EXPECT_LT(file.bytes_read, 8 * 1024u);
}

// Cut at every length: the reader only ever loses items and audio, never finds other ones.
TEST(WavFile, ACutFileOnlyLosesItems) {
  const std::string tag = Id3v2Builder(3).text_frame("TALB", "Album").build();
  const std::string whole =
      wav_file(riff_chunk("fmt ", wav_format(1, 2, 8000, 16)) +
               info_list({{"INAM", "Title"}, {"ITRK", "4"}}) +
               riff_chunk("data", std::string(64, '\0')) + riff_chunk("ID3 ", tag));
  const FileFacts full = read_wav(whole);
  ASSERT_EQ(full.Tags, (TagTexts{"Title", "", "Album", "", "4", ""}));
  // Each prefix may only shorten items, never change them.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    const FileFacts cut = read_wav(whole.substr(0, length));
    for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                        &TagTexts::Track, &TagTexts::Genre}) {
      EXPECT_TRUE((full.Tags.*member).starts_with(cut.Tags.*member));
    }
    if (cut.Audio) {
      EXPECT_EQ(cut.Audio->SamplingRateHz, 8000);
      // A cut can only lose data, so the time never exceeds the whole file's.
      EXPECT_LE(cut.Audio->Seconds, full.Audio->Seconds);
    }
  }
}

}  // namespace
}  // namespace mp3info

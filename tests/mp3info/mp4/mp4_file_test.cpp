// The MP4 reader on files built in code: the ilst items, the sound track's facts, and sizes that
// lie or a file cut short.

#include "mp3info/mp4/mp4_file.h"

#include <gtest/gtest.h>

#include <string>

#include "mp3info/common/tag_text.h"
#include "mp3info/read_file.h"
#include "support/bytes_file.h"
#include "support/mp4_builder.h"

namespace mp3info {
namespace {

using namespace std::string_literals;
using fixtures::mp4_box;
using fixtures::mp4_file;
using fixtures::mp4_item;
using fixtures::mp4_trak;
using fixtures::mp4_udta;
using fixtures::Mp4Track;

// Each call wraps the bytes in a fresh in-memory file and hands it straight to the MP4 reader.
FileFacts read(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadMp4File(file);
}

// Seven ilst items, among them track 5 of 12 and a 3000-byte cover of data type 13 that yields no
// text.
const std::string kItems = mp4_item("\xA9nam", "夜明けのうた") +
                           mp4_item(
                               "\xA9"
                               "ART",
                               "Café") +
                           mp4_item(
                               "\xA9"
                               "alb",
                               "Album") +
                           mp4_item(
                               "\xA9"
                               "day",
                               "2019-04-01T00:00:00Z") +
                           fixtures::mp4_track_item(5, 12) + mp4_item("\xA9gen", "Jazz") +
                           mp4_item("covr", std::string(3000, '\xFF'), 13);

// What the reader makes of kItems: each text converted, so "Café" ends in "?", the date cut to its
// first four characters and the track number without its total of 12.
const TagTexts kTexts{.Title = "\x96\xE9\x96\xBE\x82\xAF\x82\xCC\x82\xA4\x82\xBD",
                      .Artist = "Caf?",
                      .Album = "Album",
                      .Year = "2019",
                      .Track = "5",
                      .Genre = "Jazz"};

// Only "ftyp" at bytes 4 to 7 counts: the size before it may be zero, "moov" there fails, and
// bytes too short to hold all four letters fail.
TEST(Mp4File, IsMp4WantsFtypAtByteFour) {
  EXPECT_TRUE(
      IsMp4("\0\0\0\x20"
            "ftypM4A "s));
  EXPECT_TRUE(
      IsMp4("\0\0\0\x00"
            "ftyp"s));
  EXPECT_FALSE(
      IsMp4("\0\0\0\x20"
            "moov"s));
  EXPECT_FALSE(IsMp4("ID3\x04\0\0\0\0\0\0"s));
  EXPECT_FALSE(
      IsMp4("\0\0\0\x20"
            "fty"s));
}

// All four files must give the same texts: moov before or after the media data, and meta with or
// without a full box's version and flags.
TEST(Mp4File, ReadsTheItemsWhereverMoovLies) {
  for (const bool moov_last : {false, true}) {
    for (const bool meta_full_box : {true, false}) {
      const FileFacts facts = read(mp4_file(
          {.Moov = mp4_trak({}) + mp4_udta(kItems, meta_full_box), .MoovLast = moov_last}));
      EXPECT_EQ(facts.Tags, kTexts) << moov_last << meta_full_box;
    }
  }
}

TEST(Mp4File, ItemValues) {
  struct Case {
    const char* what;
    std::string items;
    std::string TagTexts::*item;  // the one item read; the others stay empty
    std::string text;
  };
  // gnre 18 stands for ID3v1 genre 17, named "Rock"; 0 and 193 name nothing, since 193 less one
  // falls past the names. Data types 0 and 2 give text but 13 gives none. A data atom claiming 40
  // bytes inside an item that holds only 21 of it gives nothing.
  const Case cases[] = {
      {"gnre is the ID3v1 number plus one", fixtures::mp4_genre_number_item(18), &TagTexts::Genre,
       "Rock"},
      {"gnre 0 names nothing", fixtures::mp4_genre_number_item(0), &TagTexts::Genre, ""},
      {"gnre past the names", fixtures::mp4_genre_number_item(193), &TagTexts::Genre, ""},
      {"the first genre item wins",
       fixtures::mp4_genre_number_item(18) + mp4_item("\xA9gen", "Jazz"), &TagTexts::Genre, "Rock"},
      {"the first of two titles", mp4_item("\xA9nam", "One") + mp4_item("\xA9nam", "Two"),
       &TagTexts::Title, "One"},
      {"the first data value",
       mp4_box("\xA9nam", mp4_box("data", fixtures::be32(1) + fixtures::be32(0) + "A") +
                              mp4_box("data", fixtures::be32(1) + fixtures::be32(0) + "B")),
       &TagTexts::Title, "A"},
      {"track 0 is none", fixtures::mp4_track_item(0, 9), &TagTexts::Track, ""},
      {"track 300", fixtures::mp4_track_item(300, 0), &TagTexts::Track, "300"},
      {"a short year",
       mp4_item("\xA9"
                "day",
                "99"),
       &TagTexts::Year, "99"},
      {"implicit text",
       mp4_item("\xA9"
                "ART",
                "Implicit", 0),
       &TagTexts::Artist, "Implicit"},
      {"UTF-16 text",
       mp4_item("\xA9"
                "ART",
                "\0A\x30\x42"s, 2),
       &TagTexts::Artist, "A\x82\xA0"},
      {"a picture's type is no text",
       mp4_item("\xA9"
                "alb",
                "JPEG", 13),
       &TagTexts::Album, ""},
      {"text ends at a zero", mp4_item("\xA9nam", "Ti\0tle"s), &TagTexts::Title, "Ti"},
      {"not a data atom", mp4_box("\xA9nam", mp4_box("name", "\0\0\0\1\0\0\0\0x"s)),
       &TagTexts::Title, ""},
      {"a data atom claiming past its item",
       mp4_box("\xA9nam",
               fixtures::be32(40) + "data" + fixtures::be32(1) + fixtures::be32(0) + "Title"),
       &TagTexts::Title, ""},
  };
  for (const Case& c : cases) {
    // Each file holds only udta items and no trak, so only Tags is compared.
    const FileFacts facts = read(mp4_file({.Moov = mp4_udta(c.items)}));
    TagTexts expected;
    // The pointer to member sets just the one field; every other field of expected stays empty and
    // must be empty in the facts too.
    expected.*c.item = c.text;
    EXPECT_EQ(facts.Tags, expected) << c.what;
  }
}

TEST(Mp4File, LongTextKeepsItsBoundInWholeCharacters) {
  // The bound falls inside the first of the three multibyte characters, so all three are dropped
  // whole, leaving only the kMaxItemTextSize - 1 letters.
  std::string title(kMaxItemTextSize - 1, 'a');
  title += "あいう";
  const FileFacts facts = read(mp4_file({.Moov = mp4_udta(mp4_item("\xA9nam", title))}));
  EXPECT_EQ(facts.Tags.Title.size(), kMaxItemTextSize - 1);
  EXPECT_EQ(facts.Tags.Title.find_first_not_of('a'), std::string::npos);
}

TEST(Mp4File, AudioFacts) {
  struct Case {
    const char* what;
    Mp4Track track;
    std::int32_t seconds, kbps, rate, channels;
    bool vbr;
    std::string_view codec;
  };
  // AAC stating 130,875 bps gives 130 kbps, the rest dropped, and a peak above the average marks
  // VBR. Version 1's 4,800,047,999 ticks over 48,000 give 100,000 s, the last 47,999 ticks
  // dropped. 22,050 × 2 + 100 ticks give 2 s. For ALAC the average comes from the media bytes, and
  // the rate comes from the cookie, beyond what 16 bits hold.
  const Case cases[] = {
      {"AAC at its stated average",
       {.AverageBitrate = 130875, .MaxBitrate = 130875},
       3,
       130,
       44100,
       2,
       false,
       "aac"},
      {"AAC whose peak is above its average",
       {.AverageBitrate = 96000, .MaxBitrate = 140000},
       3,
       96,
       44100,
       2,
       true,
       "aac"},
      {"mdhd version 1",
       {.Timescale = 48000, .Duration = 48000ull * 100'000 + 47'999, .MdhdVersion = 1},
       100'000,
       128,
       44100,
       2,
       false,
       "aac"},
      {"mono 22050: the AudioSpecificConfig's channels, not the entry's template 2",
       {.Rate = 22050, .Channels = 1, .Timescale = 22050, .Duration = 22050 * 2 + 100},
       2,
       128,
       22050,
       1,
       false,
       "aac"},
      {"ALAC: its cookie's rate beyond 16 bits, the media data's average, not the cookie's",
       {.Entry = "alac",
        .Rate = 96000,
        .Timescale = 96000,
        .Duration = 96000 * 4,
        .AverageBitrate = 3'072'000,
        .CookieRate = 96000},
       4,
       2500,
       96000,
       2,
       true,
       "alac"},
  };
  for (const Case& c : cases) {
    // 1 250 000 bytes over 4 seconds: 2500 kbps.
    const std::uint64_t media = c.codec == "alac" ? 1'250'000 : 64;
    const FileFacts facts = read(mp4_file({.Moov = mp4_trak(c.track), .MediaBytes = media}));
    ASSERT_TRUE(facts.Audio) << c.what;
    const AudioFacts& audio = *facts.Audio;
    EXPECT_EQ(audio.Seconds, c.seconds) << c.what;
    EXPECT_EQ(audio.BitrateKbps, c.kbps) << c.what;
    EXPECT_EQ(audio.SamplingRateHz, c.rate) << c.what;
    EXPECT_EQ(audio.Channels, c.channels) << c.what;
    EXPECT_EQ(audio.Vbr, c.vbr) << c.what;
    EXPECT_EQ(audio.Codec, c.codec) << c.what;
    EXPECT_EQ(audio.Format, "mp4") << c.what;
    // No MPEG bitrate index applies to this audio, so it is -1 in every case.
    EXPECT_EQ(audio.BitrateIndex, -1) << c.what;
  }
}

// With neither rate stated, the bitrate falls back to the media bytes over the playing time.
TEST(Mp4File, BitrateFromTheMediaDataWhereNoneIsStated) {
  // 48 000 bytes over 3 seconds: 128 kbps.
  const FileFacts facts = read(
      mp4_file({.Moov = mp4_trak({.AverageBitrate = 0, .MaxBitrate = 0}), .MediaBytes = 48'000}));
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->BitrateKbps, 128);
}

// The 8000 Hz video track is passed over, and of the two sound tracks the first, at 32,000 Hz,
// wins. With only a video track, or no trak at all, there are no audio facts.
TEST(Mp4File, TakesTheFirstSoundTrack) {
  const std::string moov = mp4_trak({.Handler = "vide", .Rate = 8000}) + mp4_trak({.Rate = 32000}) +
                           mp4_trak({.Rate = 16000});
  const FileFacts facts = read(mp4_file({.Moov = moov}));
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->SamplingRateHz, 32000);
  EXPECT_FALSE(read(mp4_file({.Moov = mp4_trak({.Handler = "vide"})})).Audio);
  EXPECT_FALSE(read(mp4_file({.Moov = mp4_udta(kItems)})).Audio);
}

// Seconds and milliseconds are both cut down. 2999 ticks at 1000 a second give 2 s and 2999 ms,
// and 44,200 ticks at 22,050 give 2 s and 2004 ms. Version 1's duration needs more than 32 bits
// and gives 100,000 s and 100,000,999 ms.
TEST(Mp4File, PlayingTimeIsTheMediaHeadersDurationOverItsTimescale) {
  struct Case {
    const char* what;
    Mp4Track track;
    std::int32_t seconds;
    std::int64_t milliseconds;
  } const cases[] = {
      {"a tick short of 3 s in milliseconds", {.Timescale = 1000, .Duration = 2999}, 2, 2999},
      {"100 samples over 2 s at 22050 Hz",
       {.Timescale = 22050, .Duration = 22050 * 2 + 100},
       2,
       2004},
      {"mdhd version 1, past 32 bits",
       {.Timescale = 48000, .Duration = 48000ull * 100'000 + 47'999, .MdhdVersion = 1},
       100'000,
       100'000'999},
  };
  for (const Case& c : cases) {
    const FileFacts facts = read(mp4_file({.Moov = mp4_trak(c.track)}));
    ASSERT_TRUE(facts.Audio) << c.what;
    EXPECT_EQ(facts.Audio->Seconds, c.seconds) << c.what;
    EXPECT_EQ(facts.Audio->Milliseconds, c.milliseconds) << c.what;
  }
}

// Eight MiB of media come before moov, so the reader must seek past them, within four reads and 16
// KiB in all.
TEST(Mp4File, MoovAfterLargeMediaDataCostsASeek) {
  const std::string bytes =
      mp4_file({.Moov = mp4_trak({}) + mp4_udta(kItems), .MediaBytes = 8 << 20, .MoovLast = true});
  fixtures::BytesFile file(bytes);
  const FileFacts facts = ReadMp4File(file);
  EXPECT_EQ(facts.Tags, kTexts);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 3);
  EXPECT_LE(file.bytes_read, 16u * 1024);
  EXPECT_LE(file.reads, 4);
}

// A 1 MiB cover lies between the title and the artist; both are found while at most 16 KiB is
// read, so the cover's bytes are passed over.
TEST(Mp4File, PictureIsPassedOverUnread) {
  const std::string items = mp4_item("\xA9nam", "Before") +
                            mp4_item("covr", std::string(1 << 20, '\xD8'), 13) +
                            mp4_item(
                                "\xA9"
                                "ART",
                                "After");
  fixtures::BytesFile file(mp4_file({.Moov = mp4_udta(items)}));
  const FileFacts facts = ReadMp4File(file);
  EXPECT_EQ(facts.Tags.Title, "Before");
  EXPECT_EQ(facts.Tags.Artist, "After");
  EXPECT_LE(file.bytes_read, 16u * 1024);
}

TEST(Mp4File, BoxSizesThatLie) {
  const std::string ftyp = mp4_box("ftyp", "M4A \0\0\0\0"s);
  const std::string title = mp4_item("\xA9nam", "Title");
  struct Case {
    const char* what;
    std::string bytes;
    std::string title;
  };
  // A 64-bit size, a size of 0 that runs to the end of the file, and a moov claiming a million
  // bytes past the file all still reach the title. A size-0 box after ilst ends the walk but keeps
  // what ilst gave. An item of size 0, or of 4, below its own eight-byte header, ends ilst with
  // nothing read. A 64-bit size of 8 is below the 16 bytes its own header takes. An mdat claiming
  // 2^64 - 1 bytes hides the moov after it.
  const Case cases[] = {
      {"a 64-bit moov size", ftyp + fixtures::mp4_large_box("moov", mp4_udta(title)), "Title"},
      {"moov to the end of the file, size 0", ftyp + fixtures::be32(0) + "moov" + mp4_udta(title),
       "Title"},
      {"a box after ilst claiming size 0 ends the walk",
       ftyp + mp4_box("moov", mp4_udta(title) + fixtures::be32(0) + "free"), "Title"},
      {"an item of size 0 ends ilst",
       ftyp + mp4_box("moov", mp4_udta(fixtures::be32(0) + "\xA9nam" + title)), ""},
      {"an item smaller than its header",
       ftyp + mp4_box("moov", mp4_udta(fixtures::be32(4) + "\xA9nam" + title)), ""},
      {"a 64-bit size below 16", ftyp + fixtures::be32(1) + "moov" + fixtures::be64(8), ""},
      {"moov claiming past the end of the file",
       ftyp + fixtures::be32(1'000'000) + "moov" + mp4_udta(title), "Title"},
      {"ilst claiming past udta", ftyp + mp4_box("moov", mp4_udta(title).substr(0, 60)), ""},
      {"an mdat claiming 2^64 - 1 bytes before moov",
       ftyp + fixtures::be32(1) + "mdat" + fixtures::be64(~0ull) + mp4_box("moov", mp4_udta(title)),
       ""},
  };
  for (const Case& c : cases) {
    const FileFacts facts = read(c.bytes);
    EXPECT_EQ(facts.Tags.Title, c.title) << c.what;
  }
}

// Full reading through ReadFileFacts reaches the MP4 reader and gives the same tags and audio
// facts.
TEST(Mp4File, FullReadingChoosesTheMp4Reader) {
  fixtures::BytesFile file(mp4_file({.Moov = mp4_trak({}) + mp4_udta(kItems)}));
  const FileFacts facts = ReadFileFacts(file, Reading::Full);
  EXPECT_EQ(facts.Tags, kTexts);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Format, "mp4");
  EXPECT_EQ(facts.Audio->Codec, "aac");
}

// A file cut at every length may lose items but must never give a wrong one: any text it returns
// matches the whole file's.
TEST(Mp4File, FileCutAtEveryLengthOnlyLosesItems) {
  const std::string whole = mp4_file({.Moov = mp4_trak({}) + mp4_udta(kItems), .MoovLast = true});
  ASSERT_EQ(read(whole).Tags, kTexts);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const FileFacts facts = read(whole.substr(0, length));
    const TagTexts& got = facts.Tags;
    for (const auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album,
                              &TagTexts::Year, &TagTexts::Track, &TagTexts::Genre}) {
      if (!(got.*member).empty()) {
        EXPECT_EQ(got.*member, kTexts.*member) << length;
      }
    }
    // -1 marks a rate not found; only a found rate is checked against 44,100.
    if (facts.Audio && facts.Audio->SamplingRateHz != -1) {
      EXPECT_EQ(facts.Audio->SamplingRateHz, 44100) << length;
    }
  }
}

}  // namespace
}  // namespace mp3info

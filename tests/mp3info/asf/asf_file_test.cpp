/*
 * Checks ReadAsfFile and IsAsf on ASF headers made by AsfBuilder: file properties, audio and video
 * stream properties, content description, extended content descriptors, and metadata objects
 * inside a header extension. read wraps the bytes in a BytesFile, whose counters let some cases
 * bound the reads and bytes. Tag cases check which object wins each item, how track numbers of
 * each value type turn into text, and how pictures and long values are passed over or cut. Audio
 * cases check codec, bitrate, VBR mark and playing time less preroll. The last cases feed
 * impossible sizes and every cut of a file, and each item and the audio must come out whole or
 * absent.
 */
#include "mp3info/asf/asf_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mp3info/common/tag_text.h"
#include "support/asf_builder.h"
#include "support/bytes_file.h"

namespace mp3info {
namespace {

using fixtures::AsfBuilder;
using fixtures::AsfDescriptor;
using fixtures::AsfDword;
using fixtures::AsfText;

// The audio stream's format tag; 0x0162 and 0x0163 in the VBR cases report "wma" too.
constexpr std::uint16_t kWmaV2 = 0x0161;
// So 7 * kSecond + kSecond / 2 is 7.5 s of play duration.
constexpr std::uint64_t kSecond = 10'000'000;  // in the play duration's 100 ns units

// What an encoder writes for 4.5 s of 128 kbps stereo with 3 s of preroll, tagged.
AsfBuilder tagged_wma() {
  AsfBuilder builder;
  // 7.5 s less 3000 ms of preroll leaves 4.5 s; 16,000 bytes a second is 128 kbps. The album
  // artist is an item of its own and must not become the artist.
  builder.file_properties(7 * kSecond + kSecond / 2, 3000)
      .audio_stream(kWmaV2, 2, 44100, 16000)
      .content_description(u"夜明け", u"テスト", u"(c) someone")
      .extended_content({AsfText("WM/AlbumArtist", u"Not The Artist"),
                         AsfText("WM/AlbumTitle", u"Album"), AsfText("WM/Year", u"2019-04-01"),
                         AsfText("WM/TrackNumber", u"5/12"), AsfText("WM/Genre", u"Rock")});
  return builder;
}

FileFacts read(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadAsfFile(file);
}

TEST(AsfFileTest, ReadsTheItemsOfTheContentDescriptions) {
  const TagTexts tags = read(tagged_wma().build()).Tags;
  // Non-ASCII UTF-16 text comes out converted into exactly these byte strings.
  EXPECT_EQ(tags.Title, "\x96\xe9\x96\xbe\x82\xaf");
  EXPECT_EQ(tags.Artist, "\x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(tags.Album, "Album");
  // Of "2019-04-01" only the leading "2019" is kept.
  EXPECT_EQ(tags.Year, "2019");
  // Kept as stored, with the slash and the total.
  EXPECT_EQ(tags.Track, "5/12");
  EXPECT_EQ(tags.Genre, "Rock");
}

TEST(AsfFileTest, ReadsTheAudioStreamAndThePlayingTimeLessPreroll) {
  const std::optional<AudioFacts> audio = read(tagged_wma().build()).Audio;
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->Format, "asf");
  EXPECT_EQ(audio->Codec, "wma");
  EXPECT_EQ(audio->Channels, 2);
  EXPECT_EQ(audio->SamplingRateHz, 44100);
  EXPECT_EQ(audio->BitrateKbps, 128);
  // 4.5 s truncated to whole seconds.
  EXPECT_EQ(audio->Seconds, 4);
  EXPECT_FALSE(audio->Vbr);
  // The MPEG-only index fields stay -1 for ASF.
  EXPECT_EQ(audio->BitrateIndex, -1);
  EXPECT_EQ(audio->SamplingIndex, -1);
  EXPECT_EQ(audio->ChannelMode, -1);
}

TEST(AsfFileTest, TellsAsfByTheHeaderGuid) {
  const std::string file = tagged_wma().build();
  EXPECT_TRUE(IsAsf(file.substr(0, 64)));
  // The 16 bytes of the header GUID are enough; 15 are not, and the GUID must stand at offset 0.
  EXPECT_TRUE(IsAsf(file.substr(0, 16)));
  EXPECT_FALSE(IsAsf(file.substr(0, 15)));
  EXPECT_FALSE(IsAsf("ID3\x03" + file));
  // The GUID that ASizeThatCannotBeTrueEndsTheWalk gives its title object is not the header's.
  EXPECT_FALSE(IsAsf(fixtures::asf_guid("75B22633-668E-11CF-A6D9-00AA0062CE6C")));
}

TEST(AsfFileTest, TrackNumberAsStoredElseZeroBasedTrackPlusOne) {
  struct Case {
    const char* what;
    std::vector<AsfDescriptor> items;
    std::string track;
  };
  // The second field is the value type, as the case names show: 0 text, 1 bytes, 3 DWORD, 4 QWORD,
  // 5 WORD. WM/Track counts from 0, so 4 becomes "5" and "9" becomes "10". WM/TrackNumber wins
  // even when empty, and a value shorter than its type gives nothing.
  const Case cases[] = {
      {"a DWORD as its number", {AsfDword("WM/TrackNumber", 7)}, "7"},
      {"a text as stored", {AsfText("WM/TrackNumber", u"03/12")}, "03/12"},
      {"WM/Track counts from 0", {AsfDword("WM/Track", 4)}, "5"},
      {"WM/Track as text", {AsfText("WM/Track", u"9")}, "10"},
      {"WM/Track not a number", {AsfText("WM/Track", u"x")}, ""},
      {"WM/TrackNumber first", {AsfDword("WM/Track", 4), AsfDword("WM/TrackNumber", 2)}, "2"},
      {"an empty WM/TrackNumber still first",
       {AsfText("WM/TrackNumber", u""), AsfDword("WM/Track", 4)},
       ""},
      {"a WORD", {{"WM/TrackNumber", 5, fixtures::le16(11)}}, "11"},
      {"a QWORD", {{"WM/TrackNumber", 4, fixtures::le64(12)}}, "12"},
      {"a DWORD too short", {{"WM/TrackNumber", 3, fixtures::le16(11)}}, ""},
      {"bytes", {{"WM/TrackNumber", 1, "\x01\x02"}}, ""},
  };
  for (const Case& c : cases) {
    AsfBuilder builder;
    builder.audio_stream(kWmaV2, 2, 44100, 16000).extended_content(c.items);
    EXPECT_EQ(read(builder.build()).Tags.Track, c.track) << c.what;
  }
}

TEST(AsfFileTest, TakesEachValueFromTheObjectsInTheOrderThePeersListThem) {
  AsfBuilder builder;
  // The metadata objects come first in the file, yet the descriptions are looked at first.
  builder
      .header_extension({fixtures::asf_metadata_object(
                             fixtures::kAsfMetadataLibraryGuid,
                             {AsfText("WM/AlbumTitle", u"Library Album"),
                              AsfText("WM/Genre", u"Library Genre"), AsfText("WM/Year", u"1999")}),
                         fixtures::asf_metadata_object(fixtures::kAsfMetadataGuid,
                                                       {AsfText("WM/Genre", u"Metadata Genre"),
                                                        AsfText("Title", u"Metadata Title")})})
      .content_description(u"Title", u"")
      .extended_content({AsfText("Title", u"Extended Title"), AsfText("Author", u"Extended"),
                         AsfText("WM/Year", u"2001")});
  // Each item is taken in this order: content description, extended content, metadata, metadata
  // library, and an empty value falls through to the next. The artist is empty in the description,
  // so the extended "Author" gives "Extended"; the genre comes from metadata over the library; the
  // album exists only in the library.
  const TagTexts tags = read(builder.build()).Tags;
  EXPECT_EQ(tags.Title, "Title");
  EXPECT_EQ(tags.Artist, "Extended");
  EXPECT_EQ(tags.Year, "2001");
  EXPECT_EQ(tags.Genre, "Metadata Genre");
  EXPECT_EQ(tags.Album, "Library Album");
}

TEST(AsfFileTest, VbrAsTheEncoderMarksItOrForLossless) {
  struct Case {
    const char* what;
    std::uint16_t format_tag;
    std::vector<AsfDescriptor> extended;
    std::vector<AsfDescriptor> metadata;
    bool vbr;
  };
  const Case cases[] = {
      {"no mark", kWmaV2, {}, {}, false},
      {"IsVBR 1 in the descriptions", kWmaV2, {{"IsVBR", 2, fixtures::le32(1)}}, {}, true},
      {"IsVBR 0", 0x0162, {{"IsVBR", 2, fixtures::le32(0)}}, {}, false},
      {"IsVBR in the stream's metadata", 0x0162, {}, {{"IsVBR", 2, fixtures::le16(1)}}, true},
      {"WMA Lossless", 0x0163, {}, {}, true},
  };
  // IsVBR set to 1 marks VBR in either the extended content or the stream's metadata, whether
  // stored as DWORD or WORD; 0x0163 is VBR without a mark.
  for (const Case& c : cases) {
    AsfBuilder builder;
    builder.audio_stream(c.format_tag, 2, 44100, 16000)
        .extended_content(c.extended)
        .header_extension({fixtures::asf_metadata_object(fixtures::kAsfMetadataGuid, c.metadata)});
    const auto audio = read(builder.build()).Audio;
    ASSERT_TRUE(audio.has_value()) << c.what;
    EXPECT_EQ(audio->Vbr, c.vbr) << c.what;
    EXPECT_EQ(audio->Codec, "wma") << c.what;
  }
}

TEST(AsfFileTest, PlayingTimeUnknownWhenBroadcastOrMissing) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> flags;
    std::uint64_t duration;
    std::uint64_t preroll_ms;
    std::int32_t seconds;
    std::int64_t milliseconds;
  };
  const Case cases[] = {
      {"no File Properties object", std::nullopt, 0, 0, -1, -1},
      {"the Broadcast flag", 3, 60 * kSecond, 0, -1, -1},
      {"a preroll longer than the duration", 2, kSecond, 5000, 0, 0},
      {"no preroll", 2, 61 * kSecond - 1, 0, 60, 60'999},
      {"a preroll of 1.5 s", 2, 4 * kSecond + 3'456'789, 1500, 2, 2'845},
  };
  // Flags 3 gives unknown times where flags 2 gives them. 61 s less one 100 ns unit is 60,999 ms;
  // 4.3456789 s − 1.5 s = 2.8456789 s, or 2,845 ms; a preroll longer than the duration gives 0,
  // not a negative time.
  for (const Case& c : cases) {
    AsfBuilder builder;
    if (c.flags) builder.file_properties(c.duration, c.preroll_ms, *c.flags);
    builder.audio_stream(kWmaV2, 1, 22050, 2500);
    const auto audio = read(builder.build()).Audio;
    ASSERT_TRUE(audio.has_value()) << c.what;
    EXPECT_EQ(audio->Seconds, c.seconds) << c.what;
    EXPECT_EQ(audio->Milliseconds, c.milliseconds) << c.what;
  }
}

TEST(AsfFileTest, NoAudioFactsWithoutAnAudioStream) {
  AsfBuilder builder;
  builder.file_properties(10 * kSecond, 0).video_stream().content_description(u"Video", u"");
  const FileFacts facts = read(builder.build());
  // A video-only file has no audio facts, yet its tags are still read.
  EXPECT_FALSE(facts.Audio.has_value());
  EXPECT_EQ(facts.Tags.Title, "Video");
}

TEST(AsfFileTest, TheFirstAudioStreamAfterAVideoOne) {
  AsfBuilder builder;
  // The first audio stream wins even with a WMA one after it: format tag 0x0055 reports "mp3", and
  // 8,000 bytes a second is 64 kbps.
  builder.video_stream().audio_stream(0x0055, 1, 32000, 8000).audio_stream(kWmaV2, 2, 48000, 24000);
  const auto audio = read(builder.build()).Audio;
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->Codec, "mp3");
  EXPECT_EQ(audio->SamplingRateHz, 32000);
  EXPECT_EQ(audio->BitrateKbps, 64);
}

TEST(AsfFileTest, APictureIsPassedOverUnread) {
  AsfBuilder builder;
  builder.audio_stream(kWmaV2, 2, 44100, 16000)
      .extended_content({{"WM/Picture", 1, std::string(60000, '\xFF')},
                         AsfText("WM/AlbumTitle", u"After The Picture")})
      .header_extension({fixtures::asf_metadata_object(
          fixtures::kAsfMetadataLibraryGuid,
          {{"WM/Picture", 1, std::string(300000, '\xFE')}, AsfText("WM/Genre", u"Last")})});
  fixtures::BytesFile file(builder.build());
  const FileFacts facts = ReadAsfFile(file);
  EXPECT_EQ(facts.Tags.Album, "After The Picture");
  EXPECT_EQ(facts.Tags.Genre, "Last");
  // 360,000 picture bytes sit before the items the test expects, yet at most four reads and 32 KiB
  // are allowed, so the picture values are passed over unread.
  EXPECT_LE(file.bytes_read, 4 * 8192u);
  EXPECT_LE(file.reads, 4);
}

TEST(AsfFileTest, AWholeHeaderIsReadAtOnce) {
  fixtures::BytesFile file(tagged_wma().build());
  ReadAsfFile(file);
  // A header that fits in the reader's first read needs no second read.
  EXPECT_EQ(file.reads, 1);
}

TEST(AsfFileTest, ALongTextIsCutAtTheItemBound) {
  const std::u16string long_album(40000, u'a');
  AsfBuilder builder;
  builder.header_extension({fixtures::asf_metadata_object(fixtures::kAsfMetadataLibraryGuid,
                                                          {AsfText("WM/AlbumTitle", long_album)})});
  fixtures::BytesFile file(builder.build());
  const FileFacts facts = ReadAsfFile(file);
  // 40,000 UTF-16 units are 80,000 bytes; cut at kMaxItemTextSize bytes, this leaves
  // kMaxItemTextSize / 2 letters.
  EXPECT_EQ(facts.Tags.Album, std::string(kMaxItemTextSize / 2, 'a'));
  // Only the kept bytes and two 8 KiB reads are paid, not the whole value.
  EXPECT_LE(file.bytes_read, kMaxItemTextSize + 2 * 8192);
}

TEST(AsfFileTest, ASizeThatCannotBeTrueEndsTheWalk) {
  // Five 16-bit lengths: 4 bytes of title ("T" and its terminator), then zero for the other four
  // fields.
  const std::string title = fixtures::asf_object(
      "75B22633-668E-11CF-A6D9-00AA0062CE6C",
      fixtures::le16(4) + std::string(8, '\0') + fixtures::utf16le(u"T") + std::string(2, '\0'));
  const std::string unknown = fixtures::asf_guid("01234567-0123-0123-0123-0123456789AB");
  struct Case {
    const char* what;
    std::string object;
    bool title_after;
  };
  // An object holds at least a 16-byte GUID and an 8-byte size, so sizes below 24, zero, past the
  // header or 2^64 − 1 cannot be true and end the walk. The title object after such a size is
  // lost, but the audio stream before it is kept.
  const Case cases[] = {
      {"an object of another kind, its size true", unknown + fixtures::le64(24), true},
      {"a size below 24", unknown + fixtures::le64(23) + std::string(8, '\0'), false},
      {"a size of 0", unknown + fixtures::le64(0), false},
      {"a size past the header", unknown + fixtures::le64(1u << 20), false},
      {"the largest size", unknown + fixtures::le64(UINT64_MAX), false},
  };
  for (const Case& c : cases) {
    AsfBuilder builder;
    builder.audio_stream(kWmaV2, 2, 44100, 16000).raw(c.object).raw(title);
    const FileFacts facts = read(builder.build());
    EXPECT_TRUE(facts.Audio.has_value()) << c.what;
    EXPECT_EQ(facts.Tags.Title, c.title_after ? "T" : "") << c.what;
  }
}

TEST(AsfFileTest, AHeaderSizeBeyondTheFileIsBoundedByTheFile) {
  const TagTexts whole = read(tagged_wma().build()).Tags;
  // A claimed size of 29 holds no items. Sizes past the file's end are bounded by its real length,
  // so every item is read, but the audio is dropped because the header is not there whole; each
  // claim costs at most two reads.
  for (const std::uint64_t claimed : {std::uint64_t{29}, std::uint64_t{1} << 40, UINT64_MAX}) {
    fixtures::BytesFile file(tagged_wma().header_size(claimed).build());
    const FileFacts facts = ReadAsfFile(file);
    // The items are all there, but a header that is not there whole gives no audio.
    EXPECT_EQ(facts.Tags, claimed == 29 ? TagTexts{} : whole) << claimed;
    EXPECT_FALSE(facts.Audio.has_value()) << claimed;
    EXPECT_LE(file.reads, 2) << claimed;
  }
}

TEST(AsfFileTest, ADescriptorPastItsObjectEndsTheDescriptors) {
  AsfBuilder builder;
  builder.extended_content({AsfText("WM/Genre", u"Jazz"), {"WM/AlbumTitle", 0, "A\0"}});
  std::string bytes = builder.build();
  // The album's value length, the last field before its two bytes, claims 0xFFFF bytes.
  const std::size_t album_length_at = bytes.find(fixtures::utf16le(u"WM/AlbumTitle")) + 28 + 2;
  bytes[album_length_at] = '\xFF';
  bytes[album_length_at + 1] = '\xFF';
  // A length of 0xFFFF runs past the extended content object, so the walk stops: the genre before
  // it stays, and the album is lost.
  const TagTexts tags = read(bytes).Tags;
  EXPECT_EQ(tags.Genre, "Jazz");
  EXPECT_EQ(tags.Album, "");
}

// Every cut of a tagged file, its size told truly or not at all: each item is the whole file's
// or empty, and the audio the whole file's or none (the VBR mark comes after the stream).
TEST(AsfFileTest, ACutFileOnlyLosesItems) {
  AsfBuilder builder = tagged_wma();
  // The IsVBR mark sits in a metadata object after the stream properties, so audio reported from a
  // cut before it would differ from the whole file's.
  builder.header_extension({fixtures::asf_metadata_object(fixtures::kAsfMetadataGuid,
                                                          {{"IsVBR", 2, fixtures::le16(1)}})});
  const std::string whole = builder.build();
  const FileFacts full = read(whole);
  ASSERT_TRUE(full.Audio.has_value());
  // Every length from 0 to the whole file, with the size both given and unknown.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    for (const bool size_told : {true, false}) {
      const std::string cut = whole.substr(0, length);
      fixtures::BytesFile file(cut,
                               size_told ? std::optional<std::uint64_t>(length) : std::nullopt);
      const FileFacts facts = ReadAsfFile(file);
      // Member pointers let one loop check all six items.
      for (const auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album,
                                &TagTexts::Year, &TagTexts::Track, &TagTexts::Genre}) {
        const std::string& item = facts.Tags.*member;
        EXPECT_TRUE(item.empty() || item == full.Tags.*member) << length;
      }
      if (facts.Audio) {
        EXPECT_EQ(*facts.Audio, *full.Audio) << length;
      }
    }
  }
}

}  // namespace
}  // namespace mp3info

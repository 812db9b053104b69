// The reading of one file: which readers each reading runs and what it finds. How the user's
// settings show what was found is file_info_test's; the readings side by side, readings_test's.

#include "mp3info/read_file.h"

#include <gtest/gtest.h>

#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/evaluate.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

using fixtures::id3v1_tag;
using fixtures::Id3v2Builder;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
using namespace std::string_literals;

// Wraps the bytes in an in-memory file and runs the standard reading, so the StandardReading tests
// compare FileFacts directly, with no settings, labels or file system in between.
FileFacts read_standard(const std::string& bytes) {
  fixtures::BytesFile file(bytes);
  return ReadFileFacts(file, Reading::Standard);
}

// Title, artist, track 3 and genre 17: files led by an ID3v2 tag must show none of these, while
// files without one show the title, track "3" and genre "Rock".
const std::string kId3v1 =
    id3v1_tag({.title = "v1 title", .artist = "v1 artist", .track = 3, .genre = 17});

// Default settings choose the standard reading, and setting FullRead alone switches ReadingOf to
// the full one.
TEST(ReadingOf, OnlyFullReadChoosesTheFullReading) {
  settings::TMp3Settings settings;
  EXPECT_EQ(ReadingOf(settings), Reading::Standard);
  settings.FullRead = true;
  EXPECT_EQ(ReadingOf(settings), Reading::Full);
}

// ReadMp3File must fill the same record whether or not it is handed the audio out-parameter. That
// parameter must equal what ReadFileFacts finds under ReadingOf(settings), and the record must
// equal AssembleFileInfo of those facts; a missing file then clears both.
TEST(ReadMp3File, GivesTheRecordOfTheFactsOfTheReadingInForce) {
  struct Case {
    std::string name;
    std::string bytes;
    bool audio_standard;
    bool audio_full;
  };
  std::vector<Case> cases;
  for (auto& [name, bytes] : fixtures::sample_files()) cases.push_back({name, bytes, true, true});
  // The standard reading looks right after the tag only.
  cases.push_back({"a frame after junk",
                   Mp3FileBuilder()
                       .id3v2(Id3v2Builder(4).text_frame("TIT2", "T", 3).build())
                       .audio("junk")
                       .frame(MpegFrameBuilder(), 3)
                       .build(),
                   false, true});
  // 300 bytes of 'x' hold no frame header anywhere, so even the full reading finds no audio here.
  cases.push_back({"no audio", std::string(300, 'x'), false, false});
  for (const bool full_read : {false, true}) {
    settings::TMp3Settings settings;
    settings.FullRead = full_read;
    settings.TrackOption = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (full_read ? " full" : " standard"));
      fileio::MemoryFileSystem memory;
      memory.add("a.mp3", c.bytes);
      TMp3FileInfo plugin_info, host_info;
      // Starts engaged, so the check below proves that ReadMp3File empties it when no audio is
      // found, rather than leaving the caller's value in place.
      std::optional<AudioFacts> audio = AudioFacts{};
      ASSERT_TRUE(ReadMp3File("a.mp3", settings, plugin_info, memory));
      ASSERT_TRUE(ReadMp3File("a.mp3", settings, host_info, memory, &audio));
      EXPECT_EQ(host_info, plugin_info);
      EXPECT_EQ(audio.has_value(), full_read ? c.audio_full : c.audio_standard);
      // The reference facts come from a separate BytesFile, so this comparison does not rest on
      // the memory file system.
      fixtures::BytesFile file(c.bytes);
      const FileFacts facts = ReadFileFacts(file, ReadingOf(settings));
      EXPECT_EQ(audio, facts.Audio);
      EXPECT_EQ(plugin_info, AssembleFileInfo(facts, settings));
    }
  }
  fileio::MemoryFileSystem memory;
  TMp3FileInfo info;
  info.Title = "before";
  std::optional<AudioFacts> audio = AudioFacts{};
  // A path never added to the memory file system: the call fails, and both the preset title and
  // the engaged audio must be gone afterwards.
  EXPECT_FALSE(ReadMp3File("none.mp3", {}, info, memory, &audio));
  EXPECT_FALSE(audio);
  EXPECT_EQ(info, TMp3FileInfo{});
}

// The three ID3v2 tags run from one with a title down to one with no frames. In every case the
// ID3v1 tag's artist, track and genre stay empty, so the ID3v2 tag's presence alone, whatever it
// holds, keeps the ID3v1 items out.
TEST(StandardReading, FileLedById3v2NeverReadsItsId3v1Tag) {
  struct Case {
    const char* what;
    std::string id3v2;
    const char* title;
  } const cases[] = {
      {"tag with a title", Id3v2Builder(3).text_frame("TIT2", "v2 title").build(), "v2 title"},
      {"tag without usable frames", Id3v2Builder(3).text_frame("TIT2", "v2", 1).padding(32).build(),
       ""},
      {"empty tag", Id3v2Builder(3).build(), ""},
  };
  for (const Case& c : cases) {
    const FileFacts facts = read_standard(
        Mp3FileBuilder().id3v2(c.id3v2).frame(MpegFrameBuilder(), 4).id3v1(kId3v1).build());
    EXPECT_EQ(facts.Tags.Title, c.title) << c.what;
    EXPECT_EQ(facts.Tags.Artist, "") << c.what;
    EXPECT_EQ(facts.Tags.Track, "") << c.what;
    EXPECT_EQ(facts.Tags.Genre, "") << c.what;
    // Audio is still found right after the tag; bitrate index 9 is the default frame's.
    ASSERT_TRUE(facts.Audio) << c.what;
    EXPECT_EQ(facts.Audio->BitrateIndex, 9) << c.what;
  }
}

TEST(StandardReading, FileWithoutId3v2ReadsId3v1AndTheHeaderAtItsFirstByte) {
  const FileFacts facts =
      read_standard(Mp3FileBuilder().frame(MpegFrameBuilder(), 4).id3v1(kId3v1).build());
  EXPECT_EQ(facts.Tags.Title, "v1 title");
  EXPECT_EQ(facts.Tags.Track, "3");
  EXPECT_EQ(facts.Tags.Genre, "Rock");
  ASSERT_TRUE(facts.Audio);
  // Offset 0: with no ID3v2 tag, the standard reading takes the frame header at the file's first
  // byte.
  EXPECT_EQ(facts.Audio->FirstFrameOffset, 0u);
  EXPECT_EQ(facts.Audio->BitrateIndex, 9);
  EXPECT_EQ(facts.Audio->ChannelMode, 1);

  // The marker is case-sensitive: "id3" leads no ID3v2 tag.
  EXPECT_EQ(read_standard("id3\x03\0\0\0\0\0\0"s + kId3v1).Tags.Title, "v1 title");
}

TEST(StandardReading, FilesTooShortForAnythingFindNothing) {
  // 127 bytes: one short of an ID3v1 tag, however it begins.
  for (const std::string& bytes : {""s, "I"s, "ID"s, "ID3"s, "\xFF\xFB\x90"s,
                                   "TAG"s + std::string(124, 'x'), std::string(127, '\xFF')}) {
    // Each input must give the default FileFacts, with no items and no audio. The inputs include
    // partial ID3 markers, a three-byte frame header and a "TAG" block one byte short.
    EXPECT_EQ(read_standard(bytes), FileFacts{}) << bytes.size() << " bytes: '" << bytes << "'";
  }
}

TEST(StandardReading, FrameHeaderNotRightAfterTheTagGivesTextsButNoAudio) {
  const Id3v2Builder tag = Id3v2Builder(3).text_frame("TIT2", "Title").padding(64);
  struct Case {
    const char* what;
    std::string file;
  } const cases[] = {
      {"junk byte before the frame",
       Mp3FileBuilder().id3v2(tag.build()).audio("\0"s).frame(MpegFrameBuilder(), 4).build()},
      {"tag claims 4 bytes less",
       Mp3FileBuilder()
           .id3v2(Id3v2Builder(tag)
                      .size_override(static_cast<std::uint32_t>(tag.body_size() - 4))
                      .build())
           .frame(MpegFrameBuilder(), 4)
           .build()},
      {"tag claims 4 bytes more",
       Mp3FileBuilder()
           .id3v2(Id3v2Builder(tag)
                      .size_override(static_cast<std::uint32_t>(tag.body_size() + 4))
                      .build())
           .frame(MpegFrameBuilder(), 4)
           .build()},
  };
  // The title is read in every case. But a header one byte late, or a tag size off by four either
  // way, leaves the standard reading without audio, because it tries no offset but the one the
  // tag's size gives.
  for (const Case& c : cases) {
    const FileFacts facts = read_standard(c.file);
    EXPECT_EQ(facts.Tags.Title, "Title") << c.what;
    EXPECT_EQ(facts.Audio, std::nullopt) << c.what;
  }
}

TEST(StandardReading, CbrPlayingTimeLeavesBothTagsOut) {
  // 160,000 bytes of audio at 128 kbps are 10 seconds; with both tags the file would last 12.
  const std::string frame = MpegFrameBuilder().build();
  // Exactly 160,000 bytes, the first frame followed by zero filler, so 160,000 × 8 / 128,000 gives
  // the 10 s expected.
  const std::string audio = frame + std::string(160'000 - frame.size(), '\0');
  const std::string file =
      Mp3FileBuilder()
          .id3v2(Id3v2Builder(3).text_frame("TIT2", "Title").padding(40'000).build())
          .audio(audio)
          .id3v1(kId3v1)
          .build();
  // Guards the test itself: past 192,000 bytes, counting the tags at 128 kbps would give 192,000 ×
  // 8 / 128,000 = 12 s, so a reading that included them could not still pass with 10.
  ASSERT_GT(file.size(), 192'000u);
  const FileFacts facts = read_standard(file);
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->Seconds, 10);
}

TEST(StandardReading, TheTrackAsTheTagSpellsItAndTheXingTime) {
  // 10000 frames at 44.1 kHz: 261 seconds.
  const MpegFrameBuilder vbr =
      MpegFrameBuilder().xing({.tag = "Xing", .flags = 1, .frames = 10000});
  const std::string id3v2_file =
      Mp3FileBuilder().id3v2(Id3v2Builder(3).text_frame("TRCK", "5").build()).frame(vbr).build();
  const std::string id3v1_file = Mp3FileBuilder().frame(vbr).id3v1(id3v1_tag({.track = 5})).build();
  // The same Xing frame follows either tag kind. The track must be "5" exactly as spelled, with no
  // padding, and the time comes from the frame count: 10000 × 1152 / 44100 = 261.2, kept as 261
  // whole seconds.
  for (const std::string* file : {&id3v2_file, &id3v1_file}) {
    const FileFacts facts = read_standard(*file);
    EXPECT_EQ(facts.Tags.Track, "5") << (file == &id3v1_file ? " v1" : " v2");
    ASSERT_TRUE(facts.Audio);
    EXPECT_EQ(facts.Audio->Seconds, 261);
    EXPECT_TRUE(facts.Audio->Vbr);
  }
}

// Four headers the standard reading accepts but cannot time. Bitrate indices 0 and 15 give no
// bitrate to divide by, flags 0x0E lack the bit that flags 1 sets above, and sampling index 3
// gives no rate; Seconds is -1 for each while both indices stay set.
TEST(StandardReading, AcceptedHeaderWithoutPlayingTime) {
  struct Case {
    const char* what;
    MpegFrameBuilder frame;
    bool vbr;
  } const cases[] = {
      {"free format", MpegFrameBuilder().bitrate_index(0), false},
      {"forbidden bitrate", MpegFrameBuilder().bitrate_index(15), false},
      {"Xing without frame count", MpegFrameBuilder().xing({.tag = "Xing", .flags = 0x0E}), true},
      {"Xing at the reserved rate", MpegFrameBuilder().sampling_index(3).xing(), true},
  };
  for (const Case& c : cases) {
    const FileFacts facts =
        read_standard(Mp3FileBuilder().frame(c.frame).audio(std::string(4000, '\0')).build());
    ASSERT_TRUE(facts.Audio) << c.what;
    EXPECT_EQ(facts.Audio->Seconds, -1) << c.what;
    EXPECT_EQ(facts.Audio->Vbr, c.vbr) << c.what;
    EXPECT_NE(facts.Audio->BitrateIndex, -1) << c.what;
    EXPECT_NE(facts.Audio->SamplingIndex, -1) << c.what;
  }
}

// Some taggers write an ID3v2 tag before a FLAC stream: full reading reads the stream past it,
// its comment first and the tag filling the items the comment lacks; the standard reading
// reads the tag as an MP3 file's and finds no audio after it.
TEST(FullReading, ReadsAContainerPastALeadingId3v2Tag) {
  // Its title clashes with the FLAC comment's while its album has no rival there, so one file
  // shows both which source wins and which one fills in.
  const std::string tag = Id3v2Builder(3)
                              .text_frame("TIT2", "tag title")
                              .text_frame("TALB", "tag album")
                              .padding(500)
                              .build();
  // STREAMINFO at 48 kHz and mono with 480,000 samples, so 480,000 / 48,000 = 10 s; then the
  // Vorbis comment block, then 100,000 filler bytes.
  const std::string flac =
      "fLaC" +
      fixtures::flac_block(fixtures::kFlacStreamInfo,
                           fixtures::flac_stream_info(48000, 1, 48000 * 10), false) +
      fixtures::flac_block(
          fixtures::kFlacVorbisComment,
          fixtures::vorbis_comment("x", {"TITLE=flac title", "ARTIST=flac artist"}), true) +
      std::string(100'000, '\xFF');
  fixtures::BytesFile full_file(tag + flac);
  const FileFacts full = ReadFileFacts(full_file, Reading::Full);
  // The comment supplies title and artist; only the album, which the comment lacks, comes from the
  // tag.
  EXPECT_EQ(full.Tags, (TagTexts{"flac title", "flac artist", "tag album", "", "", ""}));
  ASSERT_TRUE(full.Audio);
  EXPECT_EQ(full.Audio->Format, "flac");
  EXPECT_EQ(full.Audio->Seconds, 10);
  EXPECT_EQ(full.Audio->Channels, 1);
  // Over the stream's bytes alone, the tag left out.
  EXPECT_EQ(full.Audio->BitrateKbps, static_cast<int>(flac.size() * 8 / 10 / 1000));

  // The standard reading takes the same bytes as an MP3 file: it reads the tag's title but finds
  // no frame header where the tag ends and "fLaC" begins.
  const FileFacts standard = read_standard(tag + flac);
  EXPECT_EQ(standard.Tags.Title, "tag title");
  EXPECT_FALSE(standard.Audio);
}

TEST(FullReading, Id3v2TagFollowedByNoContainerIsAnMp3File) {
  const std::string tag = Id3v2Builder(3).text_frame("TIT2", "tag title").build();
  struct Case {
    const char* what;
    std::string file;
    bool audio;
  } const cases[] = {
      {"MPEG frames", Mp3FileBuilder().id3v2(tag).frame(MpegFrameBuilder(), 40).build(), true},
      // The size claims more than the file holds: no stream is looked for past its end.
      {"size past the end",
       Id3v2Builder(3).text_frame("TIT2", "tag title").size_override(1 << 20).build() + "fLaC",
       false},
  };
  for (const Case& c : cases) {
    fixtures::BytesFile file(c.file);
    const FileFacts facts = ReadFileFacts(file, Reading::Full);
    EXPECT_EQ(facts.Tags.Title, "tag title") << c.what;
    // In the second case the tag claims 1 << 20 bytes against a file of a few dozen, so the "fLaC"
    // right after its real frames is never looked at.
    ASSERT_EQ(facts.Audio.has_value(), c.audio) << c.what;
    if (c.audio) {
      EXPECT_EQ(facts.Audio->Format, "mpeg") << c.what;
      // 40 MPEG-1 Layer III frames last 40 × 1152 / 44100 = 1.04 s, shown as 1.
      EXPECT_EQ(facts.Audio->Seconds, 1) << c.what;
    }
  }
}

}  // namespace
}  // namespace mp3info

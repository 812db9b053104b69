/*
 * Drives ReadMp3File end to end through a memory file system, then checks the record it fills
 * under the user's settings and the answers AssembleAnswer builds from that record. The
 * standard-reading cases follow the FileFacts checks, but here lost audio shows as -1 in
 * BitrateIndex, SamplingIndex, VbrFlag and ChannelMode, with an empty PlayTime. Track and time
 * take their form from TrackOption, TimeFormat and TimeSeparator. The last two tests set FullRead
 * and compare each answer with the standard reading's under the same labels, a VBRI file's average
 * bitrate included.
 */
#include <gtest/gtest.h>

#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/answer.h"
#include "mp3info/evaluate.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::id3v1_tag;
using fixtures::Id3v2Builder;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
using fixtures::XingFields;
using namespace std::string_literals;

// A Windows-style path, used only as the key that the memory file system stores the bytes under
// and that ReadMp3File looks up.
constexpr const char* kPath = "C:\\Music\\a.mp3";

// Reads one file under the given settings, where default settings give the standard reading. The
// EXPECT_TRUE makes every case also check that the file was found.
TMp3FileInfo read_mp3(const std::string& bytes, const settings::TMp3Settings& settings = {}) {
  fileio::MemoryFileSystem files;
  files.add(kPath, bytes);
  TMp3FileInfo info;
  EXPECT_TRUE(ReadMp3File(kPath, settings, info, files));
  return info;
}

// Title, artist, track 3 and genre 17, which the record shows as "Rock".
const std::string kId3v1 =
    id3v1_tag({.title = "v1 title", .artist = "v1 artist", .track = 3, .genre = 17});

TEST(ReadMp3File, FileLedById3v2NeverReadsItsId3v1Tag) {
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
    const TMp3FileInfo info = read_mp3(
        Mp3FileBuilder().id3v2(c.id3v2).frame(MpegFrameBuilder(), 4).id3v1(kId3v1).build());
    EXPECT_EQ(info.Title, c.title) << c.what;
    EXPECT_EQ(info.Artist, "") << c.what;
    EXPECT_EQ(info.Track, "") << c.what;
    EXPECT_EQ(info.Genre, "") << c.what;
    // The frame right after the ID3v2 tag still gives bitrate index 9, so only the ID3v1 items are
    // left out.
    EXPECT_EQ(info.BitrateIndex, 9) << c.what;
  }
}

TEST(ReadMp3File, FileWithoutId3v2ReadsId3v1AndTheHeaderAtItsFirstByte) {
  const TMp3FileInfo info =
      read_mp3(Mp3FileBuilder().frame(MpegFrameBuilder(), 4).id3v1(kId3v1).build());
  EXPECT_EQ(info.Title, "v1 title");
  EXPECT_EQ(info.Track, "3");
  EXPECT_EQ(info.Genre, "Rock");
  EXPECT_EQ(info.BitrateIndex, 9);
  EXPECT_EQ(info.ChannelMode, 1);

  // The marker is case-sensitive: "id3" leads no ID3v2 tag.
  const TMp3FileInfo lower = read_mp3("id3\x03\0\0\0\0\0\0"s + kId3v1);
  // Lowercase "id3" is no ID3v2 marker, so the file is read as having no ID3v2 tag and its ID3v1
  // title shows.
  EXPECT_EQ(lower.Title, "v1 title");
}

TEST(ReadMp3File, FilesTooShortForAnythingGiveAnEmptyRecord) {
  // 127 bytes: one short of an ID3v1 tag, however it begins.
  for (const std::string& bytes : {""s, "I"s, "ID"s, "ID3"s, "\xFF\xFB\x90"s,
                                   "TAG"s + std::string(124, 'x'), std::string(127, '\xFF')}) {
    // Each short input must leave the record equal to a default-constructed one.
    EXPECT_EQ(read_mp3(bytes), TMp3FileInfo{}) << bytes.size() << " bytes: '" << bytes << "'";
  }
}

TEST(ReadMp3File, FrameHeaderNotRightAfterTheTagGivesTextsButNoAudio) {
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
  for (const Case& c : cases) {
    const TMp3FileInfo info = read_mp3(c.file);
    EXPECT_EQ(info.Title, "Title") << c.what;
    // Lost audio reads as -1 in each index and flag, and as an empty PlayTime rather than a zero
    // time.
    EXPECT_EQ(info.BitrateIndex, -1) << c.what;
    EXPECT_EQ(info.SamplingIndex, -1) << c.what;
    EXPECT_EQ(info.VbrFlag, -1) << c.what;
    EXPECT_EQ(info.ChannelMode, -1) << c.what;
    EXPECT_EQ(info.PlayTime, "") << c.what;
  }
}

TEST(ReadMp3File, CbrPlayingTimeLeavesBothTagsOut) {
  // 160,000 bytes of audio at 128 kbps are 10 seconds; with both tags the file would last 12.
  const std::string frame = MpegFrameBuilder().build();
  const std::string audio = frame + std::string(160'000 - frame.size(), '\0');
  const std::string file =
      Mp3FileBuilder()
          .id3v2(Id3v2Builder(3).text_frame("TIT2", "Title").padding(40'000).build())
          .audio(audio)
          .id3v1(kId3v1)
          .build();
  ASSERT_GT(file.size(), 192'000u);
  settings::TMp3Settings settings;
  // TimeFormat 1 with ':' shows minutes and seconds with two digits each, so 10 s becomes "00:10".
  settings.TimeFormat = 1;
  settings.TimeSeparator = ":";
  EXPECT_EQ(read_mp3(file, settings).PlayTime, "00:10");
}

TEST(ReadMp3File, TrackAndPlayTimeFollowTheSettingsInForce) {
  // 10000 frames at 44.1 kHz: 261 seconds.
  const MpegFrameBuilder vbr =
      MpegFrameBuilder().xing({.tag = "Xing", .flags = 1, .frames = 10000});
  const std::string id3v2_file =
      Mp3FileBuilder().id3v2(Id3v2Builder(3).text_frame("TRCK", "5").build()).frame(vbr).build();
  const std::string id3v1_file = Mp3FileBuilder().frame(vbr).id3v1(id3v1_tag({.track = 5})).build();
  // 261 s is 4 min 21 s. TrackOption 0 keeps "5", 1 pads it with a zero and 2 with a space.
  // TimeFormat 0 gives bare seconds, 1 zero-padded mm:ss, 2 space-padded minutes with the
  // separator, and 3 minutes and seconds joined by the empty separator.
  struct Case {
    std::int32_t track_option;
    std::int32_t time_format;
    const char* separator;
    const char* track;
    const char* play_time;
  } const cases[] = {
      {0, 0, ":", "5", "261"},
      {1, 1, ":", "05", "04:21"},
      {2, 2, "'", " 5", " 4'21"},
      {2, 3, "", " 5", "421"},
  };
  for (const Case& c : cases) {
    settings::TMp3Settings settings;
    settings.TrackOption = c.track_option;
    settings.TimeFormat = c.time_format;
    settings.TimeSeparator = c.separator;
    // Both tag kinds must give the same track and time under the same settings.
    for (const std::string* file : {&id3v2_file, &id3v1_file}) {
      const TMp3FileInfo info = read_mp3(*file, settings);
      EXPECT_EQ(info.Track, c.track) << c.track_option << (file == &id3v1_file ? " v1" : " v2");
      EXPECT_EQ(info.PlayTime, c.play_time) << c.time_format;
    }
  }
}

TEST(ReadMp3File, AcceptedHeaderWithoutPlayingTimeLeavesPlayTimeEmpty) {
  struct Case {
    const char* what;
    MpegFrameBuilder frame;
    std::int32_t vbr_flag;
  } const cases[] = {
      {"free format", MpegFrameBuilder().bitrate_index(0), 0},
      {"forbidden bitrate", MpegFrameBuilder().bitrate_index(15), 0},
      {"Xing without frame count", MpegFrameBuilder().xing({.tag = "Xing", .flags = 0x0E}), 1},
      {"Xing at the reserved rate", MpegFrameBuilder().sampling_index(3).xing(), 1},
  };
  // A time format is set, so an empty PlayTime means no playing time was found, not a format that
  // shows nothing.
  settings::TMp3Settings settings;
  settings.TimeFormat = 1;
  settings.TimeSeparator = ":";
  for (const Case& c : cases) {
    const TMp3FileInfo info =
        read_mp3(Mp3FileBuilder().frame(c.frame).audio(std::string(4000, '\0')).build(), settings);
    EXPECT_EQ(info.PlayTime, "") << c.what;
    // VbrFlag is 1 for both Xing frames, even though neither yields a time.
    EXPECT_EQ(info.VbrFlag, c.vbr_flag) << c.what;
    EXPECT_NE(info.BitrateIndex, -1) << c.what;
    EXPECT_NE(info.SamplingIndex, -1) << c.what;
  }
}

// What full reading adds, each row against the standard reading of the same file, through
// the settings' labels: a value no label stands for is shown as its number.
TEST(ReadMp3File, FullReadingReadsWhatTheStandardReadingLeavesEmpty) {
  using fixtures::MpegVersion;
  using fixtures::VbriFields;
  // Labels exist only for bitrate index 9, sampling index 0 and the two VBR states. The full
  // settings are a copy with FullRead on, so the two readings differ in nothing else.
  settings::TMp3Settings standard;
  standard.BitrateLabels[9] = "128k";
  standard.SamplingLabels[0] = "44.1k";
  standard.VbrLabels = {"CBR", "VBR"};
  settings::TMp3Settings full = standard;
  full.FullRead = true;
  // Ü has no code page 932 form: "?".
  const std::string utf8_title = "\xE3\x81\x82 \xC3\x9C";  // あ Ü
  struct Case {
    const char* what;
    std::string file;
    std::string title, standard_title;
    std::string sampling, standard_sampling;  // the answers for F
    std::string bitrate, standard_bitrate;    // the answers for B
  } const cases[] = {
      {"ID3v2.4 in UTF-8, MPEG-1",
       Mp3FileBuilder()
           .id3v2(Id3v2Builder(4).text_frame("TIT2", utf8_title, 3).build())
           .frame(MpegFrameBuilder(), 4)
           .build(),
       "\x82\xA0 ?", "", "44.1k", "44.1k", "128k", "128k"},
      {"ID3v2.3 in UTF-16, MPEG-2 at 22.05 kHz",
       Mp3FileBuilder()
           .id3v2(Id3v2Builder(3).text_frame("TIT2", "\xFF\xFEt\0i\0"s, 1).build())
           .frame(MpegFrameBuilder().version(MpegVersion::Mpeg2).bitrate_index(2), 6)
           .build(),
       "ti", "", "22050", "", "16", ""},
      {"ID3v1 only, MPEG-1 after zero padding",
       std::string(100, '\0') + Mp3FileBuilder().frame(MpegFrameBuilder(), 4).id3v1(kId3v1).build(),
       "v1 title", "v1 title", "44.1k", "", "128k", ""},
  };
  // In the MPEG-2 row there is no label for 16 kbps or 22.05 kHz, so the full reading shows the
  // numbers while the standard reading finds no audio. The zero-padded row gives the standard
  // reading its ID3v1 title but no audio.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string answer;
    const TMp3FileInfo full_info = read_mp3(c.file, full);
    const TMp3FileInfo standard_info = read_mp3(c.file, standard);
    EXPECT_EQ(full_info.Title, c.title);
    EXPECT_EQ(standard_info.Title, c.standard_title);
    AssembleAnswer("F", full, full_info, answer);
    EXPECT_EQ(answer, c.sampling);
    AssembleAnswer("F", standard, standard_info, answer);
    EXPECT_EQ(answer, c.standard_sampling);
    AssembleAnswer("B", full, full_info, answer);
    EXPECT_EQ(answer, c.bitrate);
    AssembleAnswer("B", standard, standard_info, answer);
    EXPECT_EQ(answer, c.standard_bitrate);
  }
}

// A VBRI header makes a VBR file; its average bitrate is shown, or the VBR label when asked.
TEST(ReadMp3File, FullReadingShowsAVbrFilesAverageBitrate) {
  // Bitrate label 16 lies past the 0 to 15 of a header's index; it is the label shown for a VBR
  // file's bitrate once ShowVbrAsBitrate is set.
  settings::TMp3Settings full;
  full.FullRead = true;
  full.VbrLabels = {"CBR", "VBR"};
  full.BitrateLabels[16] = "vbr!";
  // 1000 frames of 1152 samples at 44.1 kHz: 26.12 s. Of the 302,204 bytes, the 417 of the
  // header's own frame carry no audio: 92.42 kbps, shown as 92 (93 with them). The file is as
  // long as the header says.
  const std::string file =
      Mp3FileBuilder()
          .frame(MpegFrameBuilder().vbri({.version = 1, .bytes = 302'204, .frames = 1000}))
          .frame(MpegFrameBuilder(), 3)
          .audio(std::string(302'204 - 4 * 417, '\0'))
          .build();
  // The header frame and three more make 4 × 417 bytes, and the zero filler brings the file to
  // exactly the 302,204 bytes the header claims. The V answer is "VBR" either way; only B changes,
  // from the 92 kbps average to label 16.
  for (const bool show_vbr : {false, true}) {
    full.ShowVbrAsBitrate = show_vbr;
    const TMp3FileInfo info = read_mp3(file, full);
    std::string answer;
    AssembleAnswer("V", full, info, answer);
    EXPECT_EQ(answer, "VBR");
    AssembleAnswer("B", full, info, answer);
    EXPECT_EQ(answer, show_vbr ? "vbr!" : "92") << show_vbr;
  }
}

}  // namespace
}  // namespace mp3info

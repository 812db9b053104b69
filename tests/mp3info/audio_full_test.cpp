/*
 * Checks ReadAudioFull, which finds the first MPEG audio frame near an audio offset and reports
 * version, layer, rate, bitrate and channel mode. Playing time comes from Xing, Info, VBRI and
 * LAME headers in that frame, or else from the audio bytes left once the tags at the end are taken
 * off. The files come from Mp3FileBuilder and MpegFrameBuilder, and read_full can claim a size
 * larger than the bytes held, so time and bitrate are checked on long files at little cost. A
 * frame counts only when confirmed within kSyncWindowSize bytes of the offset, mostly by a
 * following frame of the same stream. The AudioFullBounds cases use the BytesFile counters to cap
 * the reads on junk, on ordinary files and on cut files.
 */
#include "mp3info/audio_full.h"

#include <gtest/gtest.h>

#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::ChannelMode;
using fixtures::LameTagFields;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
using fixtures::VbriFields;
using fixtures::XingFields;
using V = fixtures::MpegVersion;
using namespace std::string_literals;

// Reads `bytes`, which claim `length` bytes when given (so a long file costs no memory).
std::optional<AudioFacts> read_full(const std::string& bytes, std::uint64_t audio_offset = 0,
                                    std::optional<std::uint64_t> length = std::nullopt) {
  // The claimed size defaults to the number of bytes held.
  fixtures::BytesFile file(bytes, length.value_or(bytes.size()));
  return ReadAudioFull(file, audio_offset);
}

// `first`, then `more` frames of `stream` that confirm it.
std::string stream_of(const MpegFrameBuilder& first, const MpegFrameBuilder& stream,
                      std::size_t more = 2) {
  // By default three frames: the first frame and two that confirm it.
  return Mp3FileBuilder().frame(first).frame(stream, more).build();
}

// 144 × 128,000 / 44,100 = 417.96, so 417 bytes without padding.
const MpegFrameBuilder kFrame;  // MPEG-1 Layer III, 128 kbps, 44.1 kHz: 417 bytes
const std::string kFrames = stream_of(kFrame, kFrame);

TEST(AudioFull, ReadsEveryVersionAndLayer) {
  struct Case {
    const char* what;
    V version;
    std::uint8_t layer;
    std::uint8_t bitrate_index;
    std::uint8_t sampling_index;
    std::int32_t kbps;
    std::int32_t hz;
    std::int32_t bitrate_index_as_mpeg1_layer3;
    std::int32_t sampling_index_as_mpeg1;
  } const cases[] = {
      {"MPEG-1 Layer I", V::Mpeg1, 1, 14, 0, 448, 44100, -1, 0},
      {"MPEG-1 Layer II", V::Mpeg1, 2, 14, 1, 384, 48000, -1, 1},
      {"MPEG-1 Layer III", V::Mpeg1, 3, 9, 2, 128, 32000, 9, 2},
      {"MPEG-1 Layer III, 32 kbps", V::Mpeg1, 3, 1, 0, 32, 44100, 1, 0},
      {"MPEG-2 Layer I", V::Mpeg2, 1, 9, 2, 144, 16000, -1, -1},
      {"MPEG-2 Layer II", V::Mpeg2, 2, 1, 1, 8, 24000, -1, -1},
      {"MPEG-2 Layer III", V::Mpeg2, 3, 8, 0, 64, 22050, 5, -1},
      {"MPEG-2.5 Layer II, the longest frame", V::Mpeg25, 2, 14, 2, 160, 8000, 10, -1},
      {"MPEG-2.5 Layer III", V::Mpeg25, 3, 4, 0, 32, 11025, 1, -1},
  };
  for (const Case& c : cases) {
    const MpegFrameBuilder frame = MpegFrameBuilder()
                                       .version(c.version)
                                       .layer(c.layer)
                                       .bitrate_index(c.bitrate_index)
                                       .sampling_index(c.sampling_index)
                                       .padding();
    // Ten seconds of bytes at the frame's bitrate; only the first frames are there.
    const std::uint64_t length = std::uint64_t(c.kbps) * 125 * 10;
    // 1 kbps is 125 bytes a second; for example 448 × 125 × 10 = 560,000 bytes give the 10 s
    // expected.
    const auto facts = read_full(stream_of(frame, frame), 0, length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Version, static_cast<MpegVersion>(static_cast<int>(c.version))) << c.what;
    EXPECT_EQ(facts->Layer, c.layer) << c.what;
    EXPECT_EQ(facts->BitrateKbps, c.kbps) << c.what;
    EXPECT_EQ(facts->SamplingRateHz, c.hz) << c.what;
    // The position of the bitrate in the MPEG-1 Layer III table, whatever the frame's own layer:
    // 64 kbps in MPEG-2 gives 5 and 160 in MPEG-2.5 gives 10, while 384, 448, 144 and 8 are absent
    // and give -1.
    EXPECT_EQ(facts->BitrateIndex, c.bitrate_index_as_mpeg1_layer3) << c.what;
    // Set only for the MPEG-1 rates; the MPEG-2 and MPEG-2.5 rates give -1.
    EXPECT_EQ(facts->SamplingIndex, c.sampling_index_as_mpeg1) << c.what;
    EXPECT_EQ(facts->ChannelMode, 1) << c.what;
    EXPECT_EQ(facts->Seconds, 10) << c.what;
    EXPECT_FALSE(facts->Vbr) << c.what;
  }
}

TEST(AudioFull, RefusesReservedAndForbiddenFields) {
  struct Case {
    const char* what;
    std::string header;
  } const cases[] = {
      {"reserved version", "\xFF\xEB\x90\x64"s},  {"reserved layer", "\xFF\xF9\x90\x64"s},
      {"forbidden bitrate", "\xFF\xFB\xF0\x64"s}, {"reserved sampling rate", "\xFF\xFB\x9C\x64"s},
      {"broken sync", "\xFF\xDB\x90\x64"s},       {"zeros", "\0\0\0\0"s},
  };
  for (const Case& c : cases) {
    // Repeated at the length a 128 kbps frame would have, as if each confirmed the one before.
    std::string file;
    for (int i = 0; i < 3; ++i) file += c.header + std::string(413, '\0');
    // Each field alone must be refused, even with followers at the right distance.
    EXPECT_FALSE(read_full(file).has_value()) << c.what;
  }
}

// Picture bytes with a frame header every 100 bytes: no frame's length leads to another.
std::string false_syncs(std::size_t size) {
  std::string data;
  while (data.size() < size) data += "\xFF\xFB\x90\x64"s + std::string(96, 'p');
  data.resize(size);
  return data;
}

TEST(AudioFull, TakesTheFirstConfirmedFrameNearTheAudioOffset) {
  const std::string frame = kFrame.build();
  const std::string tag = fixtures::id3v1_tag({.title = "v1"});
  const std::string junk(10, 'j');
  const std::string second_tag =
      fixtures::Id3v2Builder(3).frame("APIC", "\0image/jpeg\0\x03\0"s + false_syncs(5000)).build();
  // A lone MPEG-2 frame; the MPEG-1 frames after it do not confirm it, so the stream starts after
  // it.
  const std::string mpeg2 = MpegFrameBuilder().version(V::Mpeg2).build();
  // Free format is accepted only at the audio offset, where it needs no confirming frame.
  const MpegFrameBuilder free_format = MpegFrameBuilder().bitrate_index(0);
  struct Case {
    const char* what;
    std::string file;
    std::uint64_t audio_offset;
    std::optional<std::uint64_t> first_frame;
  } const cases[] = {
      {"at the audio offset", kFrames, 0, 0},
      {"at the audio offset after a tag", std::string(100, 'T') + kFrames, 100, 100},
      {"after zero padding", std::string(1000, '\0') + kFrames, 0, 1000},
      {"after a false sync", "\xFF\xFB\x90\x64"s + std::string(500, 'j') + kFrames, 0, 504},
      {"after a second tag full of false syncs", second_tag + kFrames, 0, second_tag.size()},
      {"at the window's last position", std::string(kSyncWindowSize - 1, '\0') + kFrames, 0,
       kSyncWindowSize - 1},
      {"past the window", std::string(kSyncWindowSize, '\0') + kFrames, 0, std::nullopt},
      {"one frame ending the file", junk + frame, 0, 10},
      {"one frame before an ID3v1 tag", junk + frame + tag, 0, 10},
      {"a frame running past the end after junk", junk + frame.substr(0, 200), 0, std::nullopt},
      {"a frame running past the end at the audio offset", frame.substr(0, 200), 0, 0},
      {"a header at the audio offset followed by junk", frame + std::string(50, 'j') + kFrames, 0,
       467},
      {"a frame followed by another stream's", mpeg2 + kFrames, 0, mpeg2.size()},
      {"free format at the audio offset", free_format.build() + std::string(100, '\0'), 0, 0},
      {"free format after junk", junk + free_format.build() + std::string(100, '\0'), 0,
       std::nullopt},
      {"the audio offset inside a frame", kFrames, 1, 417},
  };
  // At 0 a false sync with 500 junk bytes after it moves the stream to 4 + 500 = 504, and a frame
  // with 50 junk bytes after it moves it to 417 + 50 = 467. From offset 1 the second frame at 417
  // is found. A frame ending at the file's end, or just before an ID3v1 tag, counts as confirmed;
  // one running past the end counts only at the audio offset. Zeros fill offsets up to
  // kSyncWindowSize − 1 at most.
  for (const Case& c : cases) {
    const auto facts = read_full(c.file, c.audio_offset);
    ASSERT_EQ(facts.has_value(), c.first_frame.has_value()) << c.what;
    if (facts) {
      EXPECT_EQ(facts->FirstFrameOffset, c.first_frame) << c.what;
    }
  }
}

TEST(AudioFull, FreeFormatHasNoBitrateAndNoTimeWithoutAFrameCount) {
  // Without a bitrate or a frame count there is no time, even over a claimed 1,000,000 bytes.
  const auto facts = read_full(MpegFrameBuilder().bitrate_index(0).build(), 0, 1'000'000);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->BitrateKbps, 0);
  EXPECT_EQ(facts->BitrateIndex, 0);
  EXPECT_EQ(facts->Seconds, -1);
}

// 10000 frames of 1152 samples at 44.1 kHz: 261.2 seconds.
constexpr std::uint32_t kFlagsFramesBytes = fixtures::kXingFrames | fixtures::kXingBytes;
// 24,000 bytes a second over 261.2 s: 192 kbps.
constexpr std::uint32_t k192KbpsBytes = 6'269'388;

TEST(AudioFull, ReadsXingInfoAndVbriHeaders) {
  const MpegFrameBuilder mpeg2 = MpegFrameBuilder().version(V::Mpeg2);
  const MpegFrameBuilder mpeg25_mono =
      MpegFrameBuilder().version(V::Mpeg25).sampling_index(2).channel_mode(ChannelMode::Mono);
  const MpegFrameBuilder crc = MpegFrameBuilder().crc();
  // 6,269,388 × 8 / 261.2 s = 192 kbps, index 11 in the MPEG-1 Layer III table.
  const XingFields xing{
      .tag = "Xing", .flags = kFlagsFramesBytes, .frames = 10000, .bytes = k192KbpsBytes};
  // 1000 frames of 576 samples: 26.1 s at 22.05 kHz, of 64 kbps; 72 s at 8 kHz, of 8 kbps.
  const XingFields mpeg2_xing{.flags = kFlagsFramesBytes, .frames = 1000, .bytes = 208'980};
  const XingFields mpeg25_xing{.flags = kFlagsFramesBytes, .frames = 1000, .bytes = 72'000};
  struct Case {
    const char* what;
    MpegFrameBuilder first;
    MpegFrameBuilder stream;
    bool vbr;
    bool has_xing;
    std::int32_t seconds;
    std::int32_t kbps;
    std::int32_t bitrate_index;
  } const cases[] = {
      {"Xing", MpegFrameBuilder(kFrame).xing(xing), kFrame, true, true, 261, 192, 11},
      {"Xing of 5,000,000 bytes",
       MpegFrameBuilder(kFrame).xing(
           {.flags = kFlagsFramesBytes, .frames = 10000, .bytes = 5'000'000}),
       kFrame, true, true, 261, 153, -1},
      {"Xing without a frame count: the header's bitrate over the audio bytes",
       MpegFrameBuilder(kFrame).xing({.flags = fixtures::kXingBytes, .bytes = 5'000'000}), kFrame,
       true, true, 0, -1, -1},
      {"Info", MpegFrameBuilder(kFrame).xing({.tag = "Info", .frames = 10000}), kFrame, false,
       false, 261, 128, 9},
      {"VBRI", MpegFrameBuilder(kFrame).vbri({.bytes = k192KbpsBytes, .frames = 10000}), kFrame,
       true, false, 261, 192, 11},
      {"VBRI of another version", MpegFrameBuilder(kFrame).vbri({.version = 2, .frames = 10000}),
       kFrame, false, false, 0, 128, 9},
      {"MPEG-2 Xing", MpegFrameBuilder(mpeg2).xing(mpeg2_xing), mpeg2, true, true, 26, 64, 5},
      {"MPEG-2.5 mono Xing", MpegFrameBuilder(mpeg25_mono).xing(mpeg25_xing), mpeg25_mono, true,
       true, 72, 8, -1},
      {"MPEG-2 Xing at the MPEG-1 place",
       MpegFrameBuilder(mpeg2).xing({.frames = 1000}).xing_offset(36), mpeg2, false, false, 0, 80,
       6},
      {"Xing after the CRC", MpegFrameBuilder(crc).xing(xing), crc, true, true, 261, 192, 11},
      {"Xing where the CRC is not counted", MpegFrameBuilder(crc).xing(xing).xing_offset(36), crc,
       true, true, 261, 192, 11},
      {"Xing in a Layer II frame (160 kbps)", MpegFrameBuilder().layer(2).xing(xing),
       MpegFrameBuilder().layer(2), false, false, 0, 160, 10},
  };
  // 5,000,000 bytes give 153 kbps, which is not in the table, so -1. Without a frame count, three
  // frames of 1,251 bytes at 16,000 bytes a second give 0 s and no average. Info marks CBR and
  // keeps 128 kbps. A VBRI header of another version is ignored. MPEG-2 Xing: 1000 × 576 / 22,050
  // = 26.1 s, 64 kbps; MPEG-2.5: 72 s, 8 kbps. An MPEG-2 Xing at 36 is not read, but with a CRC
  // both places are read. A Layer II frame's Xing is not read.
  for (const Case& c : cases) {
    const auto facts = read_full(stream_of(c.first, c.stream));
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Vbr, c.vbr) << c.what;
    EXPECT_EQ(facts->HasXing, c.has_xing) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
    EXPECT_EQ(facts->BitrateKbps, c.kbps) << c.what;
    EXPECT_EQ(facts->BitrateIndex, c.bitrate_index) << c.what;
  }
}

TEST(AudioFull, VbrAverageWithoutAByteCountComesFromTheAudioBytes) {
  // 261.2 s of 6,269,388 bytes, tags at the end left out: 192 kbps.
  const std::string file = stream_of(MpegFrameBuilder(kFrame).xing({.frames = 10000}), kFrame);
  // All 6,269,388 claimed bytes are audio: 6,269,388 × 8 / 261.2 s = 192 kbps.
  EXPECT_EQ(read_full(file, 0, k192KbpsBytes)->BitrateKbps, 192);
}

TEST(AudioFull, LameTagDelayAndPaddingAreNotPlayed) {
  // 39 frames of 1152 samples at 44.1 kHz: 44,928 samples, 1.02 s.
  struct Case {
    const char* what;
    std::string tag;
    std::uint32_t flags;
    std::optional<LameTagFields> lame;
    std::int32_t seconds;
  } const cases[] = {
      {"no LAME tag", "Info", fixtures::kXingFrames, std::nullopt, 1},
      {"LAME", "Info", fixtures::kXingFrames, LameTagFields{.delay = 576, .padding = 1000}, 0},
      {"ffmpeg's", "Info", fixtures::kXingFrames,
       LameTagFields{.encoder = "Lavf58.76", .delay = 1105, .padding = 0}, 0},
      {"another encoder's name", "Info", fixtures::kXingFrames,
       LameTagFields{.encoder = "GOGO", .delay = 576, .padding = 1000}, 1},
      {"after a table of contents and a quality", "Xing",
       fixtures::kXingFrames | fixtures::kXingBytes | fixtures::kXingToc | fixtures::kXingQuality,
       LameTagFields{.delay = 576, .padding = 1000}, 0},
  };
  // 44,928 − 576 − 1,000 = 43,352 samples, 0.983 s, so 0; ffmpeg's 44,928 − 1,105 = 43,823, 0.994
  // s, so 0. A "GOGO" tag's delay and padding are not taken, leaving 1 s, and the LAME tag is
  // still found after the table of contents and quality.
  for (const Case& c : cases) {
    const XingFields xing{
        .tag = c.tag, .flags = c.flags, .frames = 39, .bytes = 16'000, .lame = c.lame};
    const auto facts = read_full(stream_of(MpegFrameBuilder(kFrame).xing(xing), kFrame));
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
  // More delay and padding than samples, at 8 kHz where 8190 samples are over a second: 0 s.
  const MpegFrameBuilder slow = MpegFrameBuilder().version(V::Mpeg25).sampling_index(2);
  const XingFields empty{.tag = "Info", .frames = 0, .lame = LameTagFields{"LAME", 4095, 4095}};
  // 0 frames less 8,190 samples gives 0, not a negative time.
  EXPECT_EQ(read_full(stream_of(MpegFrameBuilder(slow).xing(empty), slow))->Seconds, 0);
}

TEST(AudioFull, PlayingTimeLeavesTheTagsAtTheEndOut) {
  // 79,990 bytes of 128 kbps audio: 4.999 s; ten bytes more make 5.
  const std::string audio = kFrames + std::string(79'990 - kFrames.size(), '\0');
  const std::string v1 = fixtures::id3v1_tag({.title = "v1"});
  const std::string ape = fixtures::ape_tag("Title", "ape");
  const std::string lyrics2 = fixtures::lyrics3v2_block("la la la");
  struct Case {
    const char* what;
    std::string end;
    std::int32_t seconds;
  } const cases[] = {
      {"nothing", "", 4},
      {"ID3v1", v1, 4},
      {"APEv2 with a header", ape, 4},
      {"APEv2 without a header", fixtures::ape_tag("Title", "ape", false), 4},
      {"Lyrics3 v2", lyrics2, 4},
      {"Lyrics3 v1", fixtures::lyrics3v1_block("la la la"), 4},
      {"APEv2 and ID3v1", ape + v1, 4},
      {"Lyrics3 v2 and ID3v1", lyrics2 + v1, 4},
      {"APEv2, Lyrics3 v2 and ID3v1", ape + lyrics2 + v1, 4},
      {"APEv2 claiming more than the file", fixtures::ape_tag("Title", "ape", true, 1'000'000), 5},
      {"APEv2 claiming less than its footer", fixtures::ape_tag("Title", "ape", false, 31), 5},
      {"Lyrics3 v2 of a wrong size", fixtures::lyrics3v2_block("la la la", "000030"), 5},
      {"Lyrics3 v2 of a size not in digits", fixtures::lyrics3v2_block("la la la", "00 03x"), 5},
      {"\"LYRICSEND\" without a beginning", std::string(20, 'x') + "LYRICSEND", 5},
  };
  // Each tag that is recognised is taken off, leaving 79,990 bytes and 4 s. A tag whose size
  // cannot be true stays counted as audio, and its 10 or more bytes push past 80,000, to 5 s.
  for (const Case& c : cases) {
    const auto facts = read_full(audio + c.end);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
}

TEST(AudioFull, TagsAtTheEndCountOnlyAfterTheAudioOffset) {
  // An ID3v1 tag's 128 bytes ending the file but beginning before the audio offset.
  const std::string tag = fixtures::id3v1_tag({.title = "v1"});
  // A 128-byte file whose last 128 bytes begin with the tag's start, before offset 28, so they are
  // not taken off. The 100 frame bytes give 0 s, and the cut frame at the offset is still
  // accepted.
  const std::string file = tag.substr(0, 28) + kFrames.substr(0, 100);
  const auto facts = read_full(file, 28);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->FirstFrameOffset, 28u);
  EXPECT_EQ(facts->Seconds, 0);
}

TEST(AudioFull, SizeUnknownGivesATimeOnlyFromAFrameCount) {
  const std::string vbr = stream_of(MpegFrameBuilder(kFrame).xing({.frames = 10000}), kFrame);
  for (const std::string* file : {&kFrames, &vbr}) {
    fixtures::BytesFile unknown(*file, std::nullopt);
    const auto facts = ReadAudioFull(unknown, 0);
    ASSERT_TRUE(facts.has_value());
    // Without a size a CBR stream has no time, while the Xing frame count still gives 261 s.
    EXPECT_EQ(facts->Seconds, file == &vbr ? 261 : -1);
  }
}

TEST(AudioFullBounds, JunkClaimingAGigabyteCostsTheWindowAndTheEnd) {
  const std::string junk = false_syncs(1'000'000);
  for (const std::optional<std::uint64_t> size :
       {std::optional<std::uint64_t>(1'000'000'000), std::optional<std::uint64_t>()}) {
    fixtures::BytesFile file(junk, size);
    EXPECT_FALSE(ReadAudioFull(file, 0).has_value());
    // Junk of 1,000,000 bytes, with a gigabyte claimed or no size given, costs the sync window
    // plus bounded reads near the end, each request at most a quarter window.
    EXPECT_LE(file.bytes_read, kSyncWindowSize + 8 * 4096 + 8 * 1024);
    EXPECT_LE(file.largest_request, kSyncWindowSize / 4);
    EXPECT_LE(file.reads, 20);
  }
}

TEST(AudioFullBounds, AnOrdinaryFileCostsOneReadOfItsStartAndAFewAtItsEnd) {
  const std::string file = kFrames + std::string(100'000, '\0') + fixtures::id3v1_tag({});
  fixtures::BytesFile counting(file);
  ASSERT_TRUE(ReadAudioFull(counting, 0).has_value());
  EXPECT_LE(counting.reads, 6);
  // One read at the start and a few tag checks at the end, about 12 KiB in all.
  EXPECT_LE(counting.bytes_read, 12u * 1024);
}

TEST(AudioFullBounds, AFileCutAtEveryLengthKeepsItsFirstFrame) {
  const std::string whole = stream_of(MpegFrameBuilder(kFrame).xing({.flags = kFlagsFramesBytes,
                                                                     .frames = 10000,
                                                                     .bytes = k192KbpsBytes,
                                                                     .lame = LameTagFields{}}),
                                      kFrame);
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    for (const bool size_known : {true, false}) {
      fixtures::BytesFile cut(whole.substr(0, length),
                              size_known ? std::optional<std::uint64_t>(length) : std::nullopt);
      const auto facts = ReadAudioFull(cut, 0);
      // Four bytes, one whole header, are enough because a frame running past the end is accepted
      // at the audio offset; shorter cuts give nothing.
      ASSERT_EQ(facts.has_value(), length >= 4) << length;
      if (facts) {
        EXPECT_EQ(facts->FirstFrameOffset, 0u) << length;
      }
    }
  }
}

}  // namespace
}  // namespace mp3info

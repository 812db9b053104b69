/*
 * Tests ReadAudioFull, which finds near the audio offset the first MPEG audio frame that the
 * frames after it confirm. It then works out version, layer, rates, channels, whether the bitrate
 * varies, and the playing time. Time and average bitrate come from a Xing, Info or VBRI header
 * with an optional LAME tag, from a run of frames, from the distance between free-format frames,
 * or from the audio's bytes once the tags at the end are left out. A BytesFile may claim more
 * bytes than it holds, and its counters bound the reading.
 */
#include "mp3info/mpeg/audio_full.h"

#include <gtest/gtest.h>

#include <string>

#include "mp3info/mpeg/frame_run.h"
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
  // When length is given the file reports that size while holding only the built bytes, so a
  // ten-second file costs a few frames.
  fixtures::BytesFile file(bytes, length.value_or(bytes.size()));
  return ReadAudioFull(file, audio_offset);
}

// `first`, then `more` frames of `stream` that confirm it.
std::string stream_of(const MpegFrameBuilder& first, const MpegFrameBuilder& stream,
                      std::size_t more = 2) {
  // With the default of two more, the stream is three frames.
  return Mp3FileBuilder().frame(first).frame(stream, more).build();
}

// 144 × 128,000 / 44,100 is 417.96, cut to 417 without padding.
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
    const auto facts = read_full(stream_of(frame, frame), 0, length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    // The two version enumerations are compared through their integer values.
    EXPECT_EQ(facts->Version, static_cast<MpegVersion>(static_cast<int>(c.version))) << c.what;
    EXPECT_EQ(facts->Layer, c.layer) << c.what;
    EXPECT_EQ(facts->BitrateKbps, c.kbps) << c.what;
    EXPECT_EQ(facts->SamplingRateHz, c.hz) << c.what;
    // BitrateIndex is the MPEG-1 Layer III index for the same kbps, or -1 where that table has
    // none, as for 448 or 144. SamplingIndex is set only for MPEG-1 rates.
    EXPECT_EQ(facts->BitrateIndex, c.bitrate_index_as_mpeg1_layer3) << c.what;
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
    // Each copy is 4 + 413 = 417 bytes, the spacing a valid 128 kbps header would lead to.
    for (int i = 0; i < 3; ++i) file += c.header + std::string(413, '\0');
    // Yet no copy may be taken as a frame.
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
  const std::string mpeg2 = MpegFrameBuilder().version(V::Mpeg2).build();
  const MpegFrameBuilder free_format = MpegFrameBuilder().bitrate_index(0);
  // Zero padding, junk and false syncs are scanned past. A lone header at 0 followed by 50 junk
  // bytes is unconfirmed, so the first confirmed frame is at 417 + 50 = 467. A frame that ends the
  // file or is followed by an ID3v1 tag counts as confirmed. So does one at the audio offset, even
  // if it is cut short or free format; the same after junk does not. An MPEG-2 frame is not
  // confirmed by MPEG-1 frames. The search stops before kSyncWindowSize, and an offset of 1 inside
  // the first frame leads to the next, at 417.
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
  for (const Case& c : cases) {
    const auto facts = read_full(c.file, c.audio_offset);
    // Facts exist exactly when a first frame is expected, and they then give that offset.
    ASSERT_EQ(facts.has_value(), c.first_frame.has_value()) << c.what;
    if (facts) {
      EXPECT_EQ(facts->FirstFrameOffset, c.first_frame) << c.what;
    }
  }
}

TEST(AudioFull, FreeFormatHasNoBitrateAndNoTimeWithoutASecondFrame) {
  // The search for the next frame ends where the bytes do, without asking again.
  fixtures::BytesFile file(MpegFrameBuilder().bitrate_index(0).build(), 1'000'000);
  const auto facts = ReadAudioFull(file, 0);
  ASSERT_TRUE(facts.has_value());
  // A single free-format frame gives neither a bitrate nor a distance to time by: 0 kbps, index 0
  // and -1 s.
  EXPECT_EQ(facts->BitrateKbps, 0);
  EXPECT_EQ(facts->BitrateIndex, 0);
  EXPECT_EQ(facts->Seconds, -1);
  // Even with a million bytes claimed, at most eight reads are made.
  EXPECT_LE(file.reads, 8);
}

// 10000 frames of 1152 samples at 44.1 kHz: 261.2 seconds.
constexpr std::uint32_t kFlagsFramesBytes = fixtures::kXingFrames | fixtures::kXingBytes;
// 24,000 bytes a second over 261.2 s: 192 kbps.
constexpr std::uint32_t k192KbpsBytes = 6'269'388;

// 10000 frames of 128 kbps after the header's frame: as long as their header says.
constexpr std::uint64_t k128KbpsLength = 417 + 4'179'592;

// 10000 frames of 1152 samples at 44.1 kHz make 261.2 s, and 6,269,388 bytes over them make 192
// kbps, index 11; 5,000,000 bytes make 153 kbps, with no index. Without a frame count, 4,999,583
// bytes after the header's frame at the frames' 128 kbps make 312 s, and the stream counts as
// constant. Info gives the time but not VBR.
TEST(AudioFull, ReadsXingInfoAndVbriHeaders) {
  const MpegFrameBuilder mpeg2 = MpegFrameBuilder().version(V::Mpeg2);
  const MpegFrameBuilder mpeg25_mono =
      MpegFrameBuilder().version(V::Mpeg25).sampling_index(2).channel_mode(ChannelMode::Mono);
  const MpegFrameBuilder crc = MpegFrameBuilder().crc();
  const XingFields xing{
      .tag = "Xing", .flags = kFlagsFramesBytes, .frames = 10000, .bytes = k192KbpsBytes};
  // 1000 frames of 576 samples: 26.1 s at 22.05 kHz, of 64 kbps; 72 s at 8 kHz, of 8 kbps.
  // The frames after them are of another bitrate: the audio's rate varies.
  const XingFields mpeg2_xing{.flags = kFlagsFramesBytes, .frames = 1000, .bytes = 208'980};
  const XingFields mpeg25_xing{.flags = kFlagsFramesBytes, .frames = 1000, .bytes = 72'000};
  const MpegFrameBuilder mpeg2_96 = MpegFrameBuilder(mpeg2).bitrate_index(10);
  constexpr std::optional<VbrHeaderKind> kXing = VbrHeaderKind::Xing;
  constexpr std::optional<VbrHeaderKind> kInfo = VbrHeaderKind::Info;
  constexpr std::optional<VbrHeaderKind> kVbri = VbrHeaderKind::Vbri;
  constexpr std::optional<VbrHeaderKind> kNone;
  struct Case {
    const char* what;
    MpegFrameBuilder first;
    MpegFrameBuilder stream;
    // What the file's size claims, as long as its header says; nullopt: the bytes built.
    std::optional<std::uint64_t> length;
    bool vbr;
    std::optional<VbrHeaderKind> header;  // found, used or not
    std::int32_t seconds;
    std::int32_t kbps;
    std::int32_t bitrate_index;
  } const cases[] = {
      {"Xing", MpegFrameBuilder(kFrame).xing(xing), kFrame, k192KbpsBytes, true, kXing, 261, 192,
       11},
      {"Xing of 5,000,000 bytes",
       MpegFrameBuilder(kFrame).xing(
           {.flags = kFlagsFramesBytes, .frames = 10000, .bytes = 5'000'000}),
       kFrame, 5'000'000, true, kXing, 261, 153, -1},
      {"Xing without a frame count: the frames' bitrate over the audio bytes",
       MpegFrameBuilder(kFrame).xing({.flags = fixtures::kXingBytes, .bytes = 5'000'000}), kFrame,
       5'000'000, false, kXing, 312, 128, 9},
      {"Info", MpegFrameBuilder(kFrame).xing({.tag = "Info", .frames = 10000}), kFrame,
       k128KbpsLength, false, kInfo, 261, 128, 9},
      {"VBRI", MpegFrameBuilder(kFrame).vbri({.bytes = k192KbpsBytes, .frames = 10000}), kFrame,
       k192KbpsBytes, true, kVbri, 261, 192, 11},
      {"VBRI of another version", MpegFrameBuilder(kFrame).vbri({.version = 2, .frames = 10000}),
       kFrame, std::nullopt, false, kNone, 0, 128, 9},
      {"MPEG-2 Xing", MpegFrameBuilder(mpeg2).xing(mpeg2_xing), mpeg2_96, 208'980, true, kXing, 26,
       64, 5},
      {"MPEG-2.5 mono Xing", MpegFrameBuilder(mpeg25_mono).xing(mpeg25_xing), mpeg25_mono, 72'000,
       true, kXing, 72, 8, -1},
      {"MPEG-2 Xing at the MPEG-1 place",
       MpegFrameBuilder(mpeg2).xing({.frames = 1000}).xing_offset(36), mpeg2, std::nullopt, false,
       kNone, 0, 80, 6},
      {"Xing after the CRC", MpegFrameBuilder(crc).xing(xing), crc, k192KbpsBytes, true, kXing, 261,
       192, 11},
      {"Xing where the CRC is not counted", MpegFrameBuilder(crc).xing(xing).xing_offset(36), crc,
       k192KbpsBytes, true, kXing, 261, 192, 11},
      {"Xing in a Layer II frame (160 kbps)", MpegFrameBuilder().layer(2).xing(xing),
       MpegFrameBuilder().layer(2), std::nullopt, false, kNone, 0, 160, 10},
  };
  // VBRI of version 2, an MPEG-2 Xing header at the MPEG-1 place, and Xing in a Layer II frame are
  // all not taken, so 1251 bytes give 0 s. 1000 MPEG-2 frames of 576 samples make 26.1 s, and
  // 208,980 bytes give 64 kbps, reported as MPEG-1 index 5. With a CRC the header is found whether
  // or not the CRC is counted in its offset.
  for (const Case& c : cases) {
    const auto facts = read_full(stream_of(c.first, c.stream), 0, c.length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Vbr, c.vbr) << c.what;
    EXPECT_EQ(facts->VbrHeader, c.header) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
    EXPECT_EQ(facts->BitrateKbps, c.kbps) << c.what;
    EXPECT_EQ(facts->BitrateIndex, c.bitrate_index) << c.what;
  }
}

// With only a frame count, the bytes come from the file's claimed 6,269,388, the tags at the end
// left out, over 261.2 s.
TEST(AudioFull, VbrAverageWithoutAByteCountComesFromTheAudioBytes) {
  // 261.2 s of 6,269,388 bytes, tags at the end left out: 192 kbps.
  const std::string file = stream_of(MpegFrameBuilder(kFrame).xing({.frames = 10000}), kFrame);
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
  for (const Case& c : cases) {
    const XingFields xing{
        .tag = c.tag, .flags = c.flags, .frames = 39, .bytes = 16'000, .lame = c.lame};
    // As long as the header's byte count says.
    const auto facts = read_full(stream_of(MpegFrameBuilder(kFrame).xing(xing), kFrame), 0, 16'000);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
  // More delay and padding than samples, at 8 kHz where 8190 samples are over a second: 0 s.
  const MpegFrameBuilder slow = MpegFrameBuilder().version(V::Mpeg25).sampling_index(2);
  const XingFields empty{.tag = "Info", .frames = 0, .lame = LameTagFields{"LAME", 4095, 4095}};
  // With no frames, 8190 samples to take off must not make the time negative: 0 s.
  EXPECT_EQ(read_full(stream_of(MpegFrameBuilder(slow).xing(empty), slow))->Seconds, 0);
}

// MPEG-1 Layer III frames at 44.1 kHz, unpadded, by bitrate index.
MpegFrameBuilder kbps_frame(std::uint8_t bitrate_index) {
  return MpegFrameBuilder().bitrate_index(bitrate_index);
}
const MpegFrameBuilder k48Kbps = kbps_frame(3);    // 156 bytes
const MpegFrameBuilder k64Kbps = kbps_frame(5);    // 208 bytes
const MpegFrameBuilder k80Kbps = kbps_frame(6);    // 261 bytes
const MpegFrameBuilder k96Kbps = kbps_frame(7);    // 313 bytes
const MpegFrameBuilder k160Kbps = kbps_frame(10);  // 522 bytes
const MpegFrameBuilder k192Kbps = kbps_frame(11);  // 626 bytes
const MpegFrameBuilder k256Kbps = kbps_frame(13);  // 835 bytes

// `pairs` times a frame of `a`, then one of `b`.
std::string alternating(const MpegFrameBuilder& a, const MpegFrameBuilder& b, std::size_t pairs) {
  std::string frames;
  for (std::size_t i = 0; i < pairs; ++i) frames += a.build() + b.build();
  return frames;
}

TEST(AudioFull, InfoFrameOfAnotherBitrateGivesTheAudioFramesBitrate) {
  // As ffmpeg writes it: the Info frame at 64 kbps, then 1000 frames of 128 kbps (26.1 s).
  const MpegFrameBuilder info = MpegFrameBuilder(k64Kbps).xing(
      {.tag = "Info", .flags = kFlagsFramesBytes, .frames = 1000, .bytes = 208 + 417'959});
  struct Case {
    const char* what;
    std::string audio;
  } const cases[] = {
      {"the next frame confirmed", kFrames},
      {"the next frame not confirmed: the byte count over the time", kFrame.build() + "junk"},
  };
  for (const Case& c : cases) {
    // The 64 kbps Info frame's own bitrate is not taken. 417,959 bytes over 26.12 s also make 128
    // kbps, so the result is the same whether it comes from the next frame or from the byte count.
    const auto facts = read_full(info.build() + c.audio, 0, 208 + 417'959);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->BitrateKbps, 128) << c.what;
    EXPECT_EQ(facts->BitrateIndex, 9) << c.what;
    EXPECT_FALSE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->Seconds, 26) << c.what;
  }
}

TEST(AudioFull, WithoutAVbrHeaderARunOfFramesTellsAVaryingBitrate) {
  // One frame of 256 kbps, then 96 of 80 and 95 of 96 kbps: 192 frames, 55,626 bytes, 5.02 s,
  // 88.7 kbps on average.
  const std::string vbr = k256Kbps.build() + alternating(k80Kbps, k96Kbps, 95) + k80Kbps.build();
  struct Case {
    const char* what;
    std::uint64_t length;
    std::int32_t seconds;
  } const cases[] = {
      {"the run is the whole stream", vbr.size(), 5},
      // 200,000 bytes of frames of 289.7 bytes on average: 690.4 frames, 18.03 s.
      {"the run is the stream's start", 200'000, 18},
  };
  // The 88.7 kbps average rounds to 89 and, matching no table entry, has index -1. With the file
  // claiming 200,000 bytes, the run's average frame length stretches the time to 18 s.
  for (const Case& c : cases) {
    const auto facts = read_full(vbr, 0, c.length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_TRUE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->BitrateKbps, 89) << c.what;
    EXPECT_EQ(facts->BitrateIndex, -1) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
  // Frames of one bitrate stay a constant stream.
  const auto cbr = read_full(alternating(k80Kbps, k80Kbps, 96));
  ASSERT_TRUE(cbr.has_value());
  EXPECT_FALSE(cbr->Vbr);
  EXPECT_EQ(cbr->BitrateKbps, 80);
}

TEST(AudioFull, AStreamThatVariesOnlyAfterItsFirstStretchIsVariable) {
  // 30,000 bytes of 128 kbps frames (more than one read's worth), then 80 and 96 kbps: the
  // last frame's bitrate sends the walk on. 72 frames of 417 bytes (30,024) and 40 pairs of
  // 574 (22,960): 152 frames, 52,984 bytes, 3.97 s, 106.8 kbps on average.
  const std::string vbr = alternating(kFrame, kFrame, 36) + alternating(k80Kbps, k96Kbps, 40);
  // The 128 kbps stretch alone would look constant; the walk must go past it to see the bitrates
  // change. 106.8 rounds to 107 kbps, and 3.97 s is cut to 3.
  const auto facts = read_full(vbr);
  ASSERT_TRUE(facts.has_value());
  EXPECT_TRUE(facts->Vbr);
  EXPECT_EQ(facts->BitrateKbps, 107);
  EXPECT_EQ(facts->Seconds, 3);
}

TEST(AudioFull, XingOverConstantFramesIsAConstantStream) {
  // 1000 frames of 128 kbps after a Xing frame of 48 kbps; at 44.1 kHz they average 417.96
  // bytes, padding included; at 48 kHz 384, with no padding.
  const MpegFrameBuilder frame48k = MpegFrameBuilder().sampling_index(1);
  const MpegFrameBuilder xing48k = MpegFrameBuilder(k48Kbps).sampling_index(1);
  struct Case {
    const char* what;
    MpegFrameBuilder first;
    MpegFrameBuilder stream;
    std::uint32_t bytes;
    std::int32_t seconds;
  } const cases[] = {
      {"the byte count with the Xing frame", k48Kbps, kFrame, 156 + 417'959, 26},
      {"the byte count without it", xing48k, frame48k, 384'000, 24},
  };
  // Either way the header finds frames all of 128 kbps. 1000 of them last 26.12 s at 44.1 kHz and
  // 24 s at 48 kHz, and 384,000 bytes over 24 s give 128 kbps. So the stream is not VBR though a
  // Xing header is found.
  for (const Case& c : cases) {
    const MpegFrameBuilder first = MpegFrameBuilder(c.first).xing(
        {.flags = kFlagsFramesBytes, .frames = 1000, .bytes = c.bytes});
    const auto facts = read_full(stream_of(first, c.stream), 0, c.bytes);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_FALSE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->VbrHeader, VbrHeaderKind::Xing) << c.what;
    EXPECT_EQ(facts->BitrateKbps, 128) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
}

TEST(AudioFull, AVbrHeaderThatDoesNotFitTheFileGivesWayToItsBytes) {
  // 192 frames of 160 and 192 kbps after the Xing frame: 110,208 bytes, 5.02 s, 176 kbps.
  const std::string audio = alternating(k160Kbps, k192Kbps, 96);
  struct Case {
    const char* what;
    XingFields xing;
  } const cases[] = {
      {"a joined file: the first piece's 2 s",
       {.flags = kFlagsFramesBytes, .frames = 78, .bytes = 33'017}},
      {"a cut file: the whole file's 10 s",
       {.flags = kFlagsFramesBytes, .frames = 384, .bytes = 220'833}},
      {"a joined file's frames without bytes", {.flags = fixtures::kXingFrames, .frames = 78}},
      {"a count of one frame", {.flags = kFlagsFramesBytes, .frames = 1, .bytes = 110'625}},
      {"a count the file cannot hold", {.flags = fixtures::kXingFrames, .frames = 0xFFFF'FFFF}},
      {"a byte count beyond the file's",
       {.flags = kFlagsFramesBytes, .frames = 192, .bytes = 0xFFFF'FFFF}},
  };
  // Each header disagrees with the 192 frames present, by its frame count, its byte count or both,
  // so the frames decide: 110,208 bytes over 5.02 s give 176 kbps.
  for (const Case& c : cases) {
    const auto facts = read_full(MpegFrameBuilder(kFrame).xing(c.xing).build() + audio);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_TRUE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->BitrateKbps, 176) << c.what;
    EXPECT_EQ(facts->Seconds, 5) << c.what;
  }
}

TEST(AudioFull, FreeFormatTimeComesFromTheDistanceBetweenFrames) {
  // 400 kbps: 1800 bytes a frame at 32 kHz; at 44.1 kHz 1306.1, one frame in eight padded.
  const MpegFrameBuilder free32k = MpegFrameBuilder().bitrate_index(0).sampling_index(2);
  const MpegFrameBuilder free44k = MpegFrameBuilder().bitrate_index(0);
  // `count` frames of `length` bytes; with `padded_every`, every so many one byte longer.
  const auto frames = [](const MpegFrameBuilder& frame, std::size_t length, std::size_t count,
                         std::size_t padded_every = 0) {
    std::string bytes;
    for (std::size_t i = 1; i <= count; ++i) {
      // Every padded_every-th frame, counting from 1, is a byte longer; 0 pads none.
      const bool padded = padded_every > 0 && i % padded_every == 0;
      const std::string header = MpegFrameBuilder(frame).padding(padded).build();
      // The header's bytes count toward the length, and the rest is zeros.
      bytes += header + std::string(length + (padded ? 1 : 0) - header.size(), '\0');
    }
    return bytes;
  };
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::uint64_t> length;
    std::int32_t seconds;
  } const cases[] = {
      // 139 frames of 1152 samples at 32 kHz: 5.004 s.
      {"unpadded", frames(free32k, 1800, 139), std::nullopt, 5},
      // 193 frames at 44.1 kHz: 5.04 s.
      {"padded", frames(free44k, 1306, 193, 8), std::nullopt, 5},
      // 20 s of bytes at the average frame length: the rest is not there.
      {"the stream's start", frames(free44k, 1306, 24, 8), 1'000'163, 20},
  };
  // Free format has no bitrate index, so kbps and index are 0. In the last case 1,000,163 bytes
  // over an average frame of 1306.125 make 765.75 frames and 20.003 s.
  for (const Case& c : cases) {
    const auto facts = read_full(c.file, 0, c.length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->BitrateKbps, 0) << c.what;
    EXPECT_EQ(facts->BitrateIndex, 0) << c.what;
    EXPECT_FALSE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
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
  // Each block found is left out, and 79,990 bytes give 4 s. A block whose claim does not fit
  // stays as audio, pushing the bytes past 80,000 and the time to 5 s.
  for (const Case& c : cases) {
    const auto facts = read_full(audio + c.end);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
  }
}

TEST(AudioFull, TagsAtTheEndCountOnlyAfterTheAudioOffset) {
  // An ID3v1 tag's 128 bytes ending the file but beginning before the audio offset.
  const std::string tag = fixtures::id3v1_tag({.title = "v1"});
  // The 128-byte file begins like an ID3v1 tag, but that tag would start before the audio offset
  // of 28, so it is not left out; the frame cut short at 28 is still taken.
  const std::string file = tag.substr(0, 28) + kFrames.substr(0, 100);
  const auto facts = read_full(file, 28);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->FirstFrameOffset, 28u);
  // 100 bytes at 128 kbps last well under a second.
  EXPECT_EQ(facts->Seconds, 0);
}

// With no known size the constant stream has no byte count to time, so it gets -1; the Xing frame
// count still gives 261 s.
TEST(AudioFull, SizeUnknownGivesATimeOnlyFromAFrameCount) {
  const std::string vbr = stream_of(MpegFrameBuilder(kFrame).xing({.frames = 10000}), kFrame);
  for (const std::string* file : {&kFrames, &vbr}) {
    fixtures::BytesFile unknown(*file, std::nullopt);
    const auto facts = ReadAudioFull(unknown, 0);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->Seconds, file == &vbr ? 261 : -1);
  }
}

// Whether a gigabyte is claimed or the size is unknown, a million bytes of false syncs are not
// read through. The sync search stops at its window, and every request stays within a quarter
// window.
TEST(AudioFullBounds, JunkClaimingAGigabyteCostsTheWindowAndTheEnd) {
  const std::string junk = false_syncs(1'000'000);
  for (const std::optional<std::uint64_t> size :
       {std::optional<std::uint64_t>(1'000'000'000), std::optional<std::uint64_t>()}) {
    fixtures::BytesFile file(junk, size);
    EXPECT_FALSE(ReadAudioFull(file, 0).has_value());
    EXPECT_LE(file.bytes_read, kSyncWindowSize + 8 * 4096 + 8 * 1024);
    EXPECT_LE(file.largest_request, kSyncWindowSize / 4);
    EXPECT_LE(file.reads, 20);
  }
}

// Three frames, 100,000 zeros and an ID3v1 tag: a few reads and at most 12 KiB.
TEST(AudioFullBounds, AnOrdinaryFileCostsOneReadOfItsStartAndAFewAtItsEnd) {
  const std::string file = kFrames + std::string(100'000, '\0') + fixtures::id3v1_tag({});
  fixtures::BytesFile counting(file);
  ASSERT_TRUE(ReadAudioFull(counting, 0).has_value());
  EXPECT_LE(counting.reads, 6);
  EXPECT_LE(counting.bytes_read, 12u * 1024);
}

TEST(AudioFullBounds, ARunOfFramesReadsABoundedStretchOnlyWhereNeeded) {
  // A megabyte of frames and an ID3v1 tag: without a header, and under an Info header that fits,
  // which needs no run (the end costs a few small reads).
  const std::string audio = alternating(kFrame, kFrame, 1200) + fixtures::id3v1_tag({});
  // 900 pairs of 522 + 626 bytes make 1,033,200 bytes of varying frames.
  const std::string vbr = alternating(k160Kbps, k192Kbps, 900) + fixtures::id3v1_tag({});
  // 2400 frames of 417 bytes after the Info frame make 1,000,800, so the header fits and no run is
  // walked.
  const MpegFrameBuilder info = MpegFrameBuilder(kFrame).xing(
      {.tag = "Info", .flags = kFlagsFramesBytes, .frames = 2400, .bytes = 417 + 1'000'800});
  struct Case {
    const char* what;
    std::string file;
    int most_reads;
    std::uint64_t most_bytes;
  } const cases[] = {
      {"varying frames without a header", vbr, 10, kFrameRunSize + 12 * 1024},
      // One read of the first stretch, and the last frame from the end.
      {"constant frames without a header", audio, 8, 16 * 1024 + 12 * 1024 + kMaxFrameLength},
      {"an Info header", info.build() + audio, 6, 12 * 1024},
  };
  // Varying frames are walked within kFrameRunSize, and each request stays within a quarter of it.
  for (const Case& c : cases) {
    fixtures::BytesFile counting(c.file);
    ASSERT_TRUE(ReadAudioFull(counting, 0).has_value()) << c.what;
    EXPECT_LE(counting.reads, c.most_reads) << c.what;
    EXPECT_LE(counting.bytes_read, c.most_bytes) << c.what;
    EXPECT_LE(counting.largest_request, kFrameRunSize / 4) << c.what;
  }
}

// Every cut length, with the size known or not: the four bytes of one header are enough for facts.
// The first frame stays at 0 because a frame at the audio offset may run past the end.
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
      ASSERT_EQ(facts.has_value(), length >= 4) << length;
      if (facts) {
        EXPECT_EQ(facts->FirstFrameOffset, 0u) << length;
      }
    }
  }
}

TEST(AudioFull, PlayingTimeInMillisecondsBesideTheWholeSeconds) {
  const XingFields lame{.tag = "Info",
                        .flags = fixtures::kXingFrames,
                        .frames = 39,
                        .bytes = 16'000,
                        .lame = LameTagFields{.delay = 576, .padding = 1000}};
  const std::string varying =
      k256Kbps.build() + alternating(k80Kbps, k96Kbps, 95) + k80Kbps.build();
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::uint64_t> length;
    std::int32_t seconds;
    std::int64_t milliseconds;
  } const cases[] = {
      {"a header's 10000 frames at 44.1 kHz: 261.2245 s",
       stream_of(MpegFrameBuilder(kFrame).xing({.frames = 10000}), kFrame), k192KbpsBytes, 261,
       261'224},
      {"39 frames less LAME's 1576 samples: 0.98304 s",
       stream_of(MpegFrameBuilder(kFrame).xing(lame), kFrame), 16'000, 0, 983},
      {"39 frames: 1.01878 s",
       stream_of(MpegFrameBuilder(kFrame).xing({.tag = "Info", .frames = 39}), kFrame), 16'000, 1,
       1018},
      {"79,990 bytes at 128 kbps: 4.999375 s", kFrames + std::string(79'990 - kFrames.size(), '\0'),
       std::nullopt, 4, 4999},
      {"a header without a frame count: 4,999,583 bytes after its frame at 128 kbps",
       stream_of(MpegFrameBuilder(kFrame).xing({.flags = fixtures::kXingBytes, .bytes = 5'000'000}),
                 kFrame),
       5'000'000, 312, 312'473},
      {"192 frames whose bitrates vary: 5.0155 s", varying, std::nullopt, 5, 5015},
  };
  // Milliseconds are cut, not rounded: 0.98304 s gives 983 and 261.2245 s gives 261,224.
  for (const Case& c : cases) {
    const auto facts = read_full(c.file, 0, c.length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
    EXPECT_EQ(facts->Milliseconds, c.milliseconds) << c.what;
  }
}

}  // namespace
}  // namespace mp3info

/*
 * Tests ReadAudioHeader on in-memory files. Each case builds bytes, often with MpegFrameBuilder,
 * and wraps them in a BytesFile that may claim more length than it holds. It then reads the header
 * at an audio offset and checks the returned AudioFacts. The cases cover which four-byte headers
 * are accepted, the fields and table values stored, where a Xing header must sit in the first
 * frame, and how playing time comes from the file length for CBR or the Xing frame count for VBR.
 * Seconds and milliseconds are truncated, and -1 marks a time or table value that can't be known.
 */
#include "mp3info/mpeg/audio_standard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::ChannelMode;
using fixtures::MpegFrameBuilder;
using fixtures::XingFields;
using namespace std::string_literals;

// Reads the header of `bytes`, which claim `length` bytes (so a long file costs no memory).
std::optional<AudioFacts> read_header(const std::string& bytes, std::uint64_t audio_offset = 0,
                                      std::optional<std::uint64_t> length = std::nullopt) {
  // A length above bytes.size() lets a case claim megabytes or gigabytes while holding one frame;
  // the default claims exactly the bytes given.
  fixtures::BytesFile file(bytes, length.value_or(bytes.size()));
  return ReadAudioHeader(file, audio_offset);
}

std::int32_t seconds_of(const std::optional<AudioFacts>& facts) {
  // -2 keeps a rejected header apart from the -1 that AudioFacts uses for an unknown time, so one
  // expected number checks both.
  return facts ? facts->Seconds : -2;  // -2: no header accepted
}

TEST(AudioHeader, AcceptsOnlyMpeg1LayerIII) {
  struct Case {
    const char* what;
    std::string header;
    bool accepted;
  } const cases[] = {
      {"MPEG-1 Layer III", "\xFF\xFB\x90\x64"s, true},
      {"with CRC", "\xFF\xFA\x90\x64"s, true},
      {"third and fourth bytes are free", "\xFF\xFB\xFF\xFF"s, true},
      {"MPEG-2 Layer III", "\xFF\xF3\x90\x64"s, false},
      {"MPEG-2.5 Layer III", "\xFF\xE3\x90\x64"s, false},
      {"MPEG-1 Layer II", "\xFF\xFD\x90\x64"s, false},
      {"MPEG-1 Layer I", "\xFF\xFF\x90\x64"s, false},
      {"reserved layer", "\xFF\xF9\x90\x64"s, false},
      {"broken sync in the first byte", "\xFE\xFB\x90\x64"s, false},
      {"broken sync in the second byte", "\xFF\x7B\x90\x64"s, false},
      {"ID3v2 tag", "ID3\x03"s, false},
      {"ID3v2 footer", "3DI\x04"s, false},
      {"zeros", "\0\0\0\0"s, false},
  };
  // Acceptance rests on the four bytes at the offset alone: the row whose last two bytes are all
  // ones is still taken, while ID3 tags and zeros are not.
  for (const Case& c : cases) {
    // The 400 zero bytes give the reader data past the header, so only the header bytes decide the
    // result.
    EXPECT_EQ(read_header(c.header + std::string(400, '\0')).has_value(), c.accepted) << c.what;
  }
}

// The fields as they are, and the MPEG-1 Layer III tables' values behind them: none for the
// forbidden bitrate and the reserved rate, 0 kbps for free format.
TEST(AudioHeader, StoresTheFieldsOfTheHeaderAndTheirValues) {
  // In kbps or hz, -1 means the table has no value; kbps 0 is free format, as the bitrate-index-0
  // row shows.
  struct Case {
    std::string header;
    std::int32_t bitrate_index;
    std::int32_t sampling_index;
    std::int32_t channel_mode;
    std::int32_t kbps;
    std::int32_t hz;
  } const cases[] = {
      {"\xFF\xFB\x90\x64"s, 9, 0, 1, 128, 44100}, {"\xFF\xFA\x90\xC4"s, 9, 0, 3, 128, 44100},
      {"\xFF\xFB\x90\x84"s, 9, 0, 2, 128, 44100}, {"\xFF\xFB\xE8\x00"s, 14, 2, 0, 320, 32000},
      {"\xFF\xFB\x0C\xC0"s, 0, 3, 3, 0, -1},      {"\xFF\xFB\xF7\x7F"s, 15, 1, 1, -1, 48000},
  };
  for (const Case& c : cases) {
    const auto facts = read_header(c.header + std::string(400, '\0'));
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->BitrateIndex, c.bitrate_index);
    EXPECT_EQ(facts->SamplingIndex, c.sampling_index);
    EXPECT_EQ(facts->ChannelMode, c.channel_mode);
    EXPECT_EQ(facts->BitrateKbps, c.kbps);
    EXPECT_EQ(facts->SamplingRateHz, c.hz);
    // A bare header followed by zeros carries no Xing header, so every row is CBR.
    EXPECT_FALSE(facts->Vbr);
    EXPECT_EQ(facts->VbrHeader, std::nullopt);
    EXPECT_EQ(facts->Version, MpegVersion::Mpeg1);
    EXPECT_EQ(facts->Layer, 3);
  }
}

TEST(AudioHeader, LooksOnlyAtTheAudioOffset) {
  // The 100 filler bytes put the header at offset 100 exactly; offsets 99 and 101 land on filler
  // or mid-header, and 5000 is past the file.
  const std::string file = std::string(100, '\x55') + MpegFrameBuilder().build();
  const auto at_100 = read_header(file, 100);
  ASSERT_TRUE(at_100.has_value());
  EXPECT_EQ(at_100->FirstFrameOffset, 100u);
  for (const std::uint64_t offset : {0u, 99u, 101u, 5000u}) {
    EXPECT_FALSE(read_header(file, offset).has_value()) << offset;
  }
}

TEST(AudioHeader, FileEndingBeforeTheFourHeaderBytesHasNoHeader) {
  const std::string header = MpegFrameBuilder().header_bytes();
  // Offset 100 checks that the four bytes are counted from the audio offset, not from the start of
  // the file.
  for (const std::size_t offset : {0u, 100u}) {
    for (const std::size_t available : {0u, 1u, 3u}) {
      // With 0, 1 or 3 of the four header bytes present the header must be rejected, so all four
      // must lie inside the file.
      const std::string file = std::string(offset, '\0') + header.substr(0, available);
      EXPECT_FALSE(read_header(file, offset).has_value()) << offset << "+" << available;
    }
    const auto whole = read_header(std::string(offset, '\0') + header, offset);
    ASSERT_TRUE(whole.has_value()) << offset;
    EXPECT_EQ(whole->Seconds, 0) << offset;  // CBR: a few bytes at 128 kbps
    EXPECT_FALSE(whole->Vbr) << offset;
  }
}

// 10000 frames of 1152 samples at 44.1 kHz: 261 seconds.
const XingFields kXing{.tag = "Xing", .flags = fixtures::kXingFrames, .frames = 10000};

TEST(XingHeader, IsFoundWhereTheFrameLayoutPutsIt) {
  // Offset 36 is the 4-byte header plus 32 bytes of stereo side information, and 21 is the header
  // plus 17 bytes for mono; a CRC adds 2 bytes, giving 38 and 23. With a CRC the places without it
  // are accepted too, but any other place is not.
  struct Case {
    const char* what;
    ChannelMode mode;
    bool crc;
    std::size_t offset;
    bool found;
  } const cases[] = {
      {"stereo", ChannelMode::Stereo, false, 36, true},
      {"joint stereo", ChannelMode::JointStereo, false, 36, true},
      {"dual channel", ChannelMode::DualChannel, false, 36, true},
      {"mono", ChannelMode::Mono, false, 21, true},
      {"stereo after the CRC", ChannelMode::Stereo, true, 38, true},
      {"mono after the CRC", ChannelMode::Mono, true, 23, true},
      // Encoders that do not count the CRC.
      {"stereo with CRC, CRC not counted", ChannelMode::Stereo, true, 36, true},
      {"mono with CRC, CRC not counted", ChannelMode::Mono, true, 21, true},
      {"stereo, 2 bytes early", ChannelMode::Stereo, false, 34, false},
      {"mono, 2 bytes early", ChannelMode::Mono, false, 19, false},
      {"stereo, 2 bytes late", ChannelMode::Stereo, false, 38, false},
      {"stereo with CRC, 4 bytes early", ChannelMode::Stereo, true, 34, false},
      {"stereo with CRC, 2 bytes late", ChannelMode::Stereo, true, 40, false},
      {"mono with CRC, 2 bytes late", ChannelMode::Mono, true, 25, false},
      {"mono at the stereo place", ChannelMode::Mono, false, 36, false},
      {"stereo at the mono place", ChannelMode::Stereo, false, 21, false},
  };
  for (const Case& c : cases) {
    const std::string frame = MpegFrameBuilder()
                                  .channel_mode(c.mode)
                                  .crc(c.crc)
                                  .xing(kXing)
                                  .xing_offset(c.offset)
                                  .build();
    const auto facts = read_header(frame);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Vbr, c.found) << c.what;
    EXPECT_EQ(facts->VbrHeader, c.found ? std::optional(VbrHeaderKind::Xing) : std::nullopt)
        << c.what;
    // Found: 10000 × 1152 / 44100 = 261.22 s, truncated to 261; not found, the single short frame
    // at 128 kbps gives 0 s.
    EXPECT_EQ(facts->Seconds, c.found ? 261 : 0) << c.what;
  }
}

TEST(XingHeader, NeedsItsTwelveBytesBeforeTheFileEnds) {
  struct Case {
    const char* what;
    ChannelMode mode;
    bool crc;
    std::size_t offset;
  } const cases[] = {
      {"stereo", ChannelMode::Stereo, false, 36},
      {"mono", ChannelMode::Mono, false, 21},
      {"stereo with CRC", ChannelMode::Stereo, true, 38},
      {"stereo with CRC, CRC not counted", ChannelMode::Stereo, true, 36},
      {"mono with CRC, CRC not counted", ChannelMode::Mono, true, 21},
  };
  for (const Case& c : cases) {
    const std::string frame = MpegFrameBuilder()
                                  .channel_mode(c.mode)
                                  .crc(c.crc)
                                  .xing(kXing)
                                  .xing_offset(c.offset)
                                  .build();
    // The 12 bytes are the 4-byte tag, 4 flag bytes and the 4-byte frame count; offset + 12 keeps
    // them all and gives 261 s, while offset + 11 cuts the count's last byte and the frame reads
    // as CBR with 0 s.
    const auto whole = read_header(frame.substr(0, c.offset + 12));
    ASSERT_TRUE(whole.has_value()) << c.what;
    EXPECT_TRUE(whole->Vbr) << c.what;
    EXPECT_EQ(whole->Seconds, 261) << c.what;
    const auto cut = read_header(frame.substr(0, c.offset + 11));
    ASSERT_TRUE(cut.has_value()) << c.what;
    EXPECT_FALSE(cut->Vbr) << c.what;
    EXPECT_EQ(cut->Seconds, 0) << c.what;
  }
}

TEST(XingHeader, OnlyXingMarksAVbrFile) {
  // Only the exact tag counts: "Info", other casings and a three-letter tag all leave the file
  // CBR.
  for (const char* tag : {"Info", "xing", "XING", "Xin"}) {
    XingFields xing = kXing;
    xing.tag = tag;
    // The 4,000,000 claimed bytes × 8 / 128,000 bps = 250 s, showing the CBR path is taken.
    const auto facts = read_header(MpegFrameBuilder().xing(xing).build(), 0, 4'000'000);
    ASSERT_TRUE(facts.has_value()) << tag;
    EXPECT_FALSE(facts->Vbr) << tag;
    EXPECT_EQ(facts->VbrHeader, std::nullopt) << tag;
    EXPECT_EQ(facts->Seconds, 250) << tag;  // from the file length at 128 kbps
  }
}

TEST(PlayingTime, CbrIsTheAudioLengthOverTheBitrate) {
  struct Case {
    const char* what;
    std::uint64_t length;
    std::uint8_t bitrate_index;
    std::uint8_t sampling_index;
    std::int32_t seconds;
    std::int64_t milliseconds;  // truncated as the seconds are: 249.9999 s stays 249
  } const cases[] = {
      {"4,000,000 bytes at 128 kbps", 4'000'000, 9, 0, 250, 250'000},
      {"one byte less", 3'999'999, 9, 0, 249, 249'999},
      {"1,000,001 bytes at 160 kbps", 1'000'001, 10, 0, 50, 50'000},
      {"1,000 bytes at 128 kbps", 1'000, 9, 0, 0, 62},
      {"300,000,000 bytes at 320 kbps: x8 passes 2^31", 300'000'000, 14, 0, 7500, 7'500'000},
      {"600,000,000 bytes at 32 kbps: x8 passes 2^32", 600'000'000, 1, 0, 150'000, 150'000'000},
      {"8 GB at 32 kbps", 8'000'000'000, 1, 0, 2'000'000, 2'000'000'000},
      {"sampling rate is not used", 4'000'000, 9, 3, 250, 250'000},
      {"free format", 4'000'000, 0, 0, -1, -1},
      {"forbidden bitrate", 4'000'000, 15, 0, -1, -1},
  };
  // Seconds are bytes × 8 / (kbps × 1000). For example, 4,000,000 × 8 / 128,000 = 250, and
  // 3,999,999 gives 249.99992, truncated to 249. Likewise, 1,000 bytes give 0.0625 s, so 0 s but
  // 62 ms. The 300 MB and 600 MB rows push bytes × 8 to 2.4e9 and 4.8e9, past 2^31 and 2^32, so
  // the product needs 64 bits. Free format and the forbidden index have no kbps and give -1.
  for (const Case& c : cases) {
    const std::string frame =
        MpegFrameBuilder().bitrate_index(c.bitrate_index).sampling_index(c.sampling_index).build();
    const auto facts = read_header(frame, 0, c.length);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
    EXPECT_EQ(facts->Milliseconds, c.milliseconds) << c.what;
    EXPECT_FALSE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->BitrateIndex, c.bitrate_index) << c.what;
  }
}

// 128 kbps are 16,000 bytes a second.
TEST(PlayingTime, CbrCountsTheBytesFromTheAudioOffsetLessAnId3v1TagAfterTheHeader) {
  const std::string frame = MpegFrameBuilder().build();
  const std::string tag = fixtures::id3v1_tag({.title = "v1"});
  // Pads the frame with zeros to `size` bytes; size must be at least frame.size().
  auto audio = [&](std::size_t size) { return frame + std::string(size - frame.size(), '\0'); };
  struct Case {
    const char* what;
    std::string file;
    std::uint64_t audio_offset;
    std::optional<std::uint64_t> length;
    std::int32_t seconds;
  } const cases[] = {
      {"5 s after a 400 KB picture", std::string(400'000, 'P') + frame, 400'000, 480'000, 5},
      {"4.99 s then an ID3v1 tag", audio(79'900) + tag, 0, std::nullopt, 4},
      {"both", std::string(400'000, 'P') + audio(79'900) + tag, 400'000, std::nullopt, 4},
      {"\"TAG\" not at the last 128 bytes", audio(79'900) + tag + "x", 0, std::nullopt, 5},
      {"the last 128 bytes overlap the header", frame.substr(0, 2) + tag.substr(0, 128), 0,
       std::nullopt, 0},
      {"the last 128 bytes begin before the audio offset", tag.substr(0, 100) + frame.substr(0, 28),
       100, std::nullopt, 0},
      {"the length claims less than the audio offset", std::string(100, '\0') + frame, 100, 50, 0},
  };
  // 480,000 − 400,000 = 80,000 bytes is 5 s, and 79,900 bytes is 4.99 s, so 4 once the 128-byte
  // tag is dropped. One byte after the tag moves "TAG" off the last 128 bytes, and 80,029 bytes
  // give 5 s. When those bytes reach into the header or before the audio offset, or the length is
  // below the offset, the expected 0 rather than -2 shows the header is still accepted and the
  // time does not go negative.
  for (const Case& c : cases) {
    EXPECT_EQ(seconds_of(read_header(c.file, c.audio_offset, c.length)), c.seconds) << c.what;
  }
}

TEST(PlayingTime, CbrUsesTheMpeg1LayerIIIBitrates) {
  const std::uint32_t kbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  for (std::uint8_t index = 1; index <= 14; ++index) {
    // 1000 seconds' worth of bytes at the index's bitrate.
    const std::uint64_t length = std::uint64_t{kbps[index - 1]} * 125'000;
    EXPECT_EQ(seconds_of(read_header(MpegFrameBuilder().bitrate_index(index).build(), 0, length)),
              1000)
        << "bitrate index " << int{index};
  }
}

TEST(PlayingTime, VbrIsTheXingFrameCountTimes1152OverTheSamplingRate) {
  struct Case {
    const char* what;
    std::uint8_t sampling_index;
    std::uint8_t bitrate_index;
    std::uint32_t flags;
    std::uint32_t frames;
    std::int32_t seconds;
    std::int64_t milliseconds;
  } const cases[] = {
      {"44.1 kHz, all flags", 0, 9, 0x0F, 10000, 261, 261'224},
      {"no frame count", 0, 9, 0x0E, 10000, -1, -1},
      {"48 kHz", 1, 9, 0x01, 10000, 240, 240'000},
      {"32 kHz", 2, 9, 0x01, 10000, 360, 360'000},
      {"38 frames at 44.1 kHz: 0.99265 s", 0, 9, 0x01, 38, 0, 992},
      {"largest count: x1152 passes 2^32", 2, 9, 0x01, 0xFFFFFFFF, 154'618'822, 154'618'822'620},
      {"reserved sampling rate", 3, 9, 0x01, 10000, -1, -1},
      {"no frames", 0, 9, 0x01, 0, 0, 0},
      {"bitrate is not used: free format", 0, 0, 0x01, 10000, 261, 261'224},
      {"bitrate is not used: forbidden", 0, 15, 0x01, 10000, 261, 261'224},
  };
  // Seconds are frames × 1152 / Hz: 10000 frames give 261.22 s at 44.1 kHz, 240 at 48 kHz and 360
  // at 32 kHz. Also, 38 frames give 0.99265 s, so 0 s and 992 ms. 0xFFFFFFFF × 1152 is about
  // 4.9e12, past 2^32, and / 32000 gives 154,618,822.62 s. Without a frame count, or with the
  // reserved rate, the time is -1; bitrate index 0 or 15 changes nothing.
  for (const Case& c : cases) {
    const std::string frame =
        MpegFrameBuilder()
            .sampling_index(c.sampling_index)
            .bitrate_index(c.bitrate_index)
            .xing({.tag = "Xing", .flags = c.flags, .frames = c.frames, .bytes = 5'000'000})
            .build();
    // At 128 kbps the 4,000,000-byte length would give 250 s, not the expected 261, so the file
    // length does not feed the VBR time.
    const auto facts = read_header(frame, 0, 4'000'000);
    ASSERT_TRUE(facts.has_value()) << c.what;
    EXPECT_EQ(facts->Seconds, c.seconds) << c.what;
    EXPECT_EQ(facts->Milliseconds, c.milliseconds) << c.what;
    EXPECT_TRUE(facts->Vbr) << c.what;
    EXPECT_EQ(facts->SamplingIndex, c.sampling_index) << c.what;
  }
}

}  // namespace
}  // namespace mp3info

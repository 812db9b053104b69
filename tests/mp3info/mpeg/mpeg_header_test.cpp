/*
 * The four-byte MPEG audio header is checked field by field, then the tables of bitrate, sampling
 * rate, samples per frame and side-information size. After them come DecodeMpegFrameHeader's frame
 * lengths and refusals, the span of lengths at one rate, and which headers SameMpegStream counts
 * as one stream. Headers are written as strings with the s suffix so that their zero bytes are
 * kept, and bytes_of views them as the unsigned bytes the readers take.
 */
#include "mp3info/mpeg/mpeg_header.h"

#include <gtest/gtest.h>

#include <string>

namespace mp3info {
namespace {

using namespace std::string_literals;

const unsigned char* bytes_of(const std::string& header) {
  return reinterpret_cast<const unsigned char*>(header.data());
}

TEST(MpegHeaderFields, ReadEachFieldWhereItSits) {
  struct Case {
    const char* what;
    std::string header;
    bool sync;
    std::optional<MpegVersion> version;
    std::int32_t layer;
    bool crc;
    std::int32_t bitrate_index, sampling_index;
    bool padded;
    std::int32_t mode;
  } const cases[] = {
      {"MPEG-1 Layer III", "\xFF\xFB\x90\x64"s, true, MpegVersion::Mpeg1, 3, false, 9, 0, false, 1},
      {"with CRC, padded, mono", "\xFF\xFA\x92\xC0"s, true, MpegVersion::Mpeg1, 3, true, 9, 0, true,
       3},
      {"MPEG-2 Layer II", "\xFF\xF5\xA8\x00"s, true, MpegVersion::Mpeg2, 2, false, 10, 2, false, 0},
      {"MPEG-2.5 Layer I", "\xFF\xE7\x04\x80"s, true, MpegVersion::Mpeg25, 1, false, 0, 1, false,
       2},
      {"all ones", "\xFF\xFF\xFF\xFF"s, true, MpegVersion::Mpeg1, 1, false, 15, 3, true, 3},
      {"reserved version and layer", "\xFF\xE9\x00\x00"s, true, std::nullopt, 0, false, 0, 0, false,
       0},
      {"sync broken in the second byte", "\xFF\xDB\x90\x64"s, false, MpegVersion::Mpeg1, 3, false,
       9, 0, false, 1},
      {"sync broken in the first byte", "\xFE\xFB\x90\x64"s, false, MpegVersion::Mpeg1, 3, false, 9,
       0, false, 1},
  };
  // The field readers take the bits raw. "All ones" still gives values, a reserved version gives
  // nullopt and layer 0, and a broken sync leaves every other field read as in the first case.
  for (const Case& c : cases) {
    const unsigned char* h = bytes_of(c.header);
    EXPECT_EQ(HeaderHasSync(h), c.sync) << c.what;
    EXPECT_EQ(HeaderVersion(h), c.version) << c.what;
    EXPECT_EQ(HeaderLayer(h), c.layer) << c.what;
    EXPECT_EQ(HeaderHasCrc(h), c.crc) << c.what;
    EXPECT_EQ(HeaderBitrateIndex(h), c.bitrate_index) << c.what;
    EXPECT_EQ(HeaderSamplingIndex(h), c.sampling_index) << c.what;
    EXPECT_EQ(HeaderPadded(h), c.padded) << c.what;
    EXPECT_EQ(HeaderChannelMode(h), c.mode) << c.what;
  }
}

TEST(MpegHeaderTables, GiveEachVersionAndLayerItsValues) {
  using V = MpegVersion;
  struct Case {
    V version;
    std::int32_t layer, index;
    std::int32_t kbps;
  } const bitrates[] = {
      {V::Mpeg1, 1, 14, 448}, {V::Mpeg1, 2, 14, 384}, {V::Mpeg1, 3, 14, 320}, {V::Mpeg1, 3, 1, 32},
      {V::Mpeg2, 1, 14, 256}, {V::Mpeg2, 2, 14, 160}, {V::Mpeg25, 3, 1, 8},   {V::Mpeg1, 3, 0, 0},
      {V::Mpeg1, 3, 15, -1},  {V::Mpeg2, 1, 15, -1},
  };
  // Index 0 is free format and gives 0 kbps; index 15 gives -1 in each table tried.
  for (const Case& c : bitrates) {
    EXPECT_EQ(BitrateKbpsOf(c.version, c.layer, c.index), c.kbps)
        << static_cast<int>(c.version) << " L" << c.layer << " #" << c.index;
  }
  EXPECT_EQ(SamplingRateHzOf(V::Mpeg1, 0), 44100);
  EXPECT_EQ(SamplingRateHzOf(V::Mpeg1, 2), 32000);
  EXPECT_EQ(SamplingRateHzOf(V::Mpeg2, 1), 24000);
  EXPECT_EQ(SamplingRateHzOf(V::Mpeg25, 2), 8000);
  // Sampling index 3 has no rate and gives -1.
  EXPECT_EQ(SamplingRateHzOf(V::Mpeg1, 3), -1);
  EXPECT_EQ(SamplesPerFrameOf(V::Mpeg1, 1), 384);
  EXPECT_EQ(SamplesPerFrameOf(V::Mpeg2, 2), 1152);
  EXPECT_EQ(SamplesPerFrameOf(V::Mpeg1, 3), 1152);
  EXPECT_EQ(SamplesPerFrameOf(V::Mpeg25, 3), 576);
  // The kSingleChannel mode selects the mono size: 32 against 17 in MPEG-1, and 17 against 9 in
  // MPEG-2 and 2.5.
  EXPECT_EQ(SideInfoSizeOf(V::Mpeg1, 0), 32u);
  EXPECT_EQ(SideInfoSizeOf(V::Mpeg1, kSingleChannel), 17u);
  EXPECT_EQ(SideInfoSizeOf(V::Mpeg2, 1), 17u);
  EXPECT_EQ(SideInfoSizeOf(V::Mpeg25, kSingleChannel), 9u);
  // The inverse lookups give the index of a value in the MPEG-1 table, 0 for 0, and -1 for a value
  // not in it, such as 144.
  EXPECT_EQ(Mpeg1Layer3BitrateIndex(128), 9);
  EXPECT_EQ(Mpeg1Layer3BitrateIndex(0), 0);
  EXPECT_EQ(Mpeg1Layer3BitrateIndex(144), -1);
  EXPECT_EQ(Mpeg1SamplingIndex(32000), 2);
  EXPECT_EQ(Mpeg1SamplingIndex(22050), -1);
}

TEST(DecodeMpegFrameHeader, GivesTheFrameLength) {
  struct Case {
    const char* what;
    std::string header;
    std::size_t length;
    std::size_t side_info;
  } const cases[] = {
      {"MPEG-1 Layer III, 128 kbps, 44.1 kHz", "\xFF\xFB\x90\x64"s, 417, 32},
      {"padded", "\xFF\xFB\x92\x64"s, 418, 32},
      {"mono at 48 kHz", "\xFF\xFB\x94\xC4"s, 384, 17},
      {"Layer I, 448 kbps, 32 kHz: slots of 4 bytes", "\xFF\xFF\xE8\x00"s, 672, 0},
      {"Layer I padded: one slot more", "\xFF\xFF\xEA\x00"s, 676, 0},
      {"MPEG-2 Layer III, 80 kbps, 22.05 kHz: 576 samples", "\xFF\xF3\x90\x64"s, 261, 17},
      {"MPEG-2.5 Layer II, 160 kbps, 8 kHz, padded: the longest", "\xFF\xE5\xEA\x00"s,
       kMaxFrameLength, 0},
      {"free format", "\xFF\xFB\x00\x64"s, 0, 32},
  };
  for (const Case& c : cases) {
    const auto header = DecodeMpegFrameHeader(bytes_of(c.header));
    ASSERT_TRUE(header.has_value()) << c.what;
    EXPECT_EQ(header->FrameLength, c.length) << c.what;
    EXPECT_EQ(header->SideInfoSize, c.side_info) << c.what;
  }
}

TEST(DecodeMpegFrameHeader, RefusesWhatTheStandardReadingTakes) {
  // Each header must decode to no value; the last is the broken-sync header of the field test.
  for (const std::string& header : {"\xFF\xFB\xF0\x64"s, "\xFF\xFB\x9C\x64"s, "\xFF\xEB\x90\x64"s,
                                    "\xFF\xF9\x90\x64"s, "\xFF\xDB\x90\x64"s}) {
    EXPECT_FALSE(DecodeMpegFrameHeader(bytes_of(header)).has_value())
        << static_cast<int>(header[1]) << " " << static_cast<int>(header[2]);
  }
}

TEST(MpegFrameLengths, SpanTheTableAtTheRate) {
  const auto header = DecodeMpegFrameHeader(bytes_of("\xFF\xFB\x90\x64"s));
  ASSERT_TRUE(header.has_value());
  // Shortest is 144 × 32000 / 44100 = 104. Longest is 144 × 320000 / 44100 = 1044, plus one
  // padding byte, giving 1045.
  const FrameLengthRange range = MpegFrameLengths(*header);
  EXPECT_EQ(range.Shortest, 104u);  // 32 kbps
  EXPECT_EQ(range.Longest, 1045u);  // 320 kbps, padded
}

TEST(SameMpegStream, NeedsVersionLayerAndRate) {
  const auto first = DecodeMpegFrameHeader(bytes_of("\xFF\xFB\x90\x64"s));
  struct Case {
    const char* what;
    std::string next;
    bool same;
  } const cases[] = {
      {"another bitrate, mode and CRC", "\xFF\xFA\xA2\xC4"s, true},
      {"another version", "\xFF\xF3\x90\x64"s, false},
      {"another layer", "\xFF\xFD\x90\x64"s, false},
      {"another rate", "\xFF\xFB\x94\x64"s, false},
  };
  for (const Case& c : cases) {
    const auto next = DecodeMpegFrameHeader(bytes_of(c.next));
    ASSERT_TRUE(first && next) << c.what;
    // Bitrate, channel mode and CRC may differ within one stream; a different version, layer or
    // sampling rate splits it.
    EXPECT_EQ(SameMpegStream(*first, *next), c.same) << c.what;
  }
}

}  // namespace
}  // namespace mp3info

/*
 * Xing, Info and VBRI headers in a first frame are checked. The tests cover where a Xing header
 * may start for each version, channel mode and CRC, and which fields ReadXingHeader takes as its
 * flags announce and the bytes allow. They also show how ReadVbrHeader tries the Xing places
 * before the VBRI place, never reading past the frame's length. Frames come from MpegFrameBuilder,
 * and header_of decodes the first four bytes of a built frame.
 */
#include "mp3info/mpeg/vbr_headers.h"

#include <gtest/gtest.h>

#include <string>

#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::LameTagFields;
using fixtures::MpegFrameBuilder;
using fixtures::XingFields;
using V = MpegVersion;
using namespace std::string_literals;

MpegFrameHeader header_of(const std::string& frame) {
  return DecodeMpegFrameHeader(reinterpret_cast<const unsigned char*>(frame.data())).value();
}

TEST(XingHeaderPlaces, AfterTheSideInformationAndWithoutTheCrc) {
  using Places = std::array<std::optional<std::size_t>, 2>;
  struct Case {
    const char* what;
    V version;
    std::int32_t mode;
    bool crc;
    Places places;
  } const cases[] = {
      {"MPEG-1 stereo", V::Mpeg1, 0, false, {36, std::nullopt}},
      {"MPEG-1 mono", V::Mpeg1, kSingleChannel, false, {21, std::nullopt}},
      {"MPEG-1 stereo with CRC", V::Mpeg1, 1, true, {kFarthestXingPlace, 36}},
      {"MPEG-1 mono with CRC", V::Mpeg1, kSingleChannel, true, {23, 21}},
      {"MPEG-2 stereo", V::Mpeg2, 2, false, {21, std::nullopt}},
      {"MPEG-2.5 mono with CRC", V::Mpeg25, kSingleChannel, true, {15, 13}},
  };
  // A place is the 4 header bytes plus the side information, first with the 2 CRC bytes counted
  // and second without. MPEG-1 mono with CRC gives 4 + 17 + 2 = 23 or 21, and MPEG-2.5 mono gives
  // 4 + 9 + 2 = 15 or 13. Without a CRC there is one place.
  for (const Case& c : cases) {
    EXPECT_EQ(XingHeaderPlaces(c.version, c.mode, c.crc), c.places) << c.what;
  }
}

TEST(ReadXingHeader, ReadsTheFieldsItsFlagsAnnounce) {
  // All four flag bits are set, with counts and a LAME tag of default fields, which the cases
  // below expect to give an encoder delay of 576.
  const XingFields all{.flags = 0xF, .frames = 1000, .bytes = 400'000, .lame = LameTagFields{}};
  struct Case {
    const char* what;
    XingFields xing;
    std::size_t cut_at;  // the frame's bytes kept, 0 for all
    VbrHeaderKind kind;
    std::optional<std::uint32_t> frames, bytes;
    std::int32_t delay;
  } const cases[] = {
      {"frames only", {.frames = 1000}, 0, VbrHeaderKind::Xing, 1000, std::nullopt, 0},
      {"bytes only", {.flags = 2, .bytes = 5}, 0, VbrHeaderKind::Xing, std::nullopt, 5, 0},
      {"Info",
       {.tag = "Info", .flags = 3, .frames = 7, .bytes = 9},
       0,
       VbrHeaderKind::Info,
       7,
       9,
       0},
      {"a LAME tag after the table and quality", all, 0, VbrHeaderKind::Xing, 1000, 400'000, 576},
      {"cut inside the frame count", all, 36 + 10, VbrHeaderKind::Xing, std::nullopt, std::nullopt,
       0},
      {"cut after the tag", all, 36 + 4, VbrHeaderKind::Xing, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::string frame = MpegFrameBuilder().xing(c.xing).build();
    if (c.cut_at > 0) frame.resize(c.cut_at);
    // At 36 the tag takes 4 bytes and the flags 4, so the frame count spans 44 to 48. A cut at 46
    // loses it. A cut at 40 keeps the tag alone, and that still reads as a Xing header with no
    // fields.
    const auto vbr = ReadXingHeader(frame, 36);
    ASSERT_TRUE(vbr.has_value()) << c.what;
    EXPECT_EQ(vbr->Kind, c.kind) << c.what;
    EXPECT_EQ(vbr->Frames, c.frames) << c.what;
    EXPECT_EQ(vbr->Bytes, c.bytes) << c.what;
    EXPECT_EQ(vbr->EncoderDelay, c.delay) << c.what;
  }
  const std::string frame = MpegFrameBuilder().xing({.frames = 1}).build();
  // At offset 35 no tag is found; a cut at 39 leaves the tag one byte short; and the tag must
  // match in case.
  EXPECT_FALSE(ReadXingHeader(frame, 35).has_value());
  EXPECT_FALSE(ReadXingHeader(frame.substr(0, 39), 36).has_value());
  EXPECT_FALSE(ReadXingHeader(MpegFrameBuilder().xing({.tag = "xing"}).build(), 36).has_value());
}

TEST(ReadVbrHeader, LooksAtTheXingPlacesThenForVbri) {
  struct Case {
    const char* what;
    MpegFrameBuilder frame;
    std::optional<VbrHeaderKind> kind;
  } const cases[] = {
      {"Xing", MpegFrameBuilder().xing({.frames = 1}), VbrHeaderKind::Xing},
      {"Xing of a CRC frame, CRC not counted",
       MpegFrameBuilder().crc().xing({.frames = 1}).xing_offset(36), VbrHeaderKind::Xing},
      {"Info in MPEG-2 mono",
       MpegFrameBuilder()
           .version(fixtures::MpegVersion::Mpeg2)
           .channel_mode(fixtures::ChannelMode::Mono)
           .xing({.tag = "Info"}),
       VbrHeaderKind::Info},
      {"VBRI", MpegFrameBuilder().vbri({.frames = 1}), VbrHeaderKind::Vbri},
      {"VBRI of another version", MpegFrameBuilder().vbri({.version = 2}), std::nullopt},
      {"Xing at the wrong place", MpegFrameBuilder().xing({}).xing_offset(30), std::nullopt},
      {"Xing in Layer II", MpegFrameBuilder().layer(2).xing({}), std::nullopt},
      {"nothing", MpegFrameBuilder(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string frame = c.frame.build();
    const auto vbr = ReadVbrHeader(frame, header_of(frame));
    // The CRC frame's Xing at 36 is found at the place without the CRC, offset 30 matches neither
    // place, Layer II frames are not searched, and a VBRI header with version field 2 is not
    // taken.
    EXPECT_EQ(vbr ? std::optional(vbr->Kind) : std::nullopt, c.kind) << c.what;
  }
}

TEST(ReadVbrHeader, ReadsNothingPastTheFrame) {
  // MPEG-2 Layer III at 8 kbps and 24 kHz: 24-byte frames, ending before a VBRI header's place.
  const std::string vbri = MpegFrameBuilder().vbri({.frames = 1}).build().substr(0, 36 + 26);
  std::string bytes = MpegFrameBuilder()
                          .version(fixtures::MpegVersion::Mpeg2)
                          .bitrate_index(1)
                          .sampling_index(1)
                          .build();
  // 72 × 8000 / 24000 = 24 bytes.
  ASSERT_EQ(bytes.size(), 24u);
  const MpegFrameHeader short_frame = header_of(bytes);
  // The appended bytes put the VBRI header at 36, after this frame's end at 24, so it is not read.
  bytes += vbri.substr(24);
  EXPECT_FALSE(ReadVbrHeader(bytes, short_frame).has_value());
  // The same bytes after a frame long enough hold one.
  const auto found = ReadVbrHeader(vbri, header_of(vbri));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Kind, VbrHeaderKind::Vbri);
}

}  // namespace
}  // namespace mp3info

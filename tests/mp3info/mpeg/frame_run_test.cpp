/*
 * Runs of MPEG frames are checked here. WalkFrames takes a frame only when a matching header
 * follows it or the frame ends exactly at the known end. MeasureFreeFormat finds a free-format
 * frame's length from the next header, and EndsWithFrameLike tells whether the audio closes on a
 * frame of the stream's bitrate. AudioWindow serves headers from held bytes before it reads the
 * file. Each test builds frames with MpegFrameBuilder, puts them in a counting BytesFile and reads
 * them through a window that starts at offset 0, with nothing held unless a test passes some
 * bytes.
 */
#include "mp3info/mpeg/frame_run.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::MpegFrameBuilder;

// The largest values, so that this bound never stops a walk.
constexpr std::uint32_t kAllFrames = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

const MpegFrameBuilder k128;                                         // 417 bytes
const MpegFrameBuilder k160 = MpegFrameBuilder().bitrate_index(10);  // 522 bytes

MpegFrameHeader header_of(const MpegFrameBuilder& frame) {
  const std::string bytes = frame.header_bytes();
  return DecodeMpegFrameHeader(reinterpret_cast<const unsigned char*>(bytes.data())).value();
}

FrameRun walk(const std::string& bytes, RunBounds bounds, std::size_t free_length = 0,
              const MpegFrameHeader& stream = header_of(k128)) {
  fixtures::BytesFile file(bytes);
  AudioWindow window(file, 0, {});
  return WalkFrames(window, bounds, stream, free_length);
}

std::string repeated(const MpegFrameBuilder& frame, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += frame.build();
  return bytes;
}

TEST(WalkFrames, TakesEachFrameTheNextConfirms) {
  const std::string cbr = repeated(k128, 5);
  const std::string vbr = repeated(k128, 2) + repeated(k160, 2);
  struct Case {
    const char* what;
    std::string bytes;
    RunBounds bounds;
    std::uint32_t frames;
    std::uint64_t run_bytes;
    bool one_bitrate;
  } const cases[] = {
      {"to the end of the audio",
       cbr,
       {.End = cbr.size(), .Limit = kNoLimit, .MostFrames = kAllFrames},
       5,
       5 * 417,
       true},
      {"the last frame unconfirmed without the end",
       cbr,
       {.End = kNoLimit, .Limit = kNoLimit, .MostFrames = kAllFrames},
       4,
       4 * 417,
       true},
      {"as many frames as asked",
       cbr,
       {.End = cbr.size(), .Limit = kNoLimit, .MostFrames = 2},
       2,
       2 * 417,
       true},
      {"frames ending before the limit",
       cbr,
       {.End = cbr.size(), .Limit = 3 * 417, .MostFrames = kAllFrames},
       2,
       2 * 417,
       true},
      {"bitrates that vary",
       vbr,
       {.End = vbr.size(), .Limit = kNoLimit, .MostFrames = kAllFrames},
       4,
       2 * 417 + 2 * 522,
       false},
      {"a frame followed by junk",
       k128.build() + "junk" + cbr,
       {.End = kNoLimit, .Limit = kNoLimit, .MostFrames = kAllFrames},
       0,
       0,
       true},
      {"from a place that is no frame",
       cbr,
       {.From = 1, .End = cbr.size(), .Limit = kNoLimit, .MostFrames = kAllFrames},
       0,
       0,
       true},
  };
  // With Limit 3 × 417 = 1251 the third frame ends at 1251, not before it, so only two are taken.
  // With End unknown the fifth frame has no header after it and is left out. After "junk" the
  // first frame is unconfirmed and the walk stops with nothing.
  for (const Case& c : cases) {
    const FrameRun run = walk(c.bytes, c.bounds);
    EXPECT_EQ(run.Frames, c.frames) << c.what;
    EXPECT_EQ(run.Bytes, c.run_bytes) << c.what;
    EXPECT_EQ(run.OneBitrate, c.one_bitrate) << c.what;
    // First is set exactly when at least one frame was taken.
    EXPECT_EQ(run.First.has_value(), c.frames > 0) << c.what;
  }
}

TEST(WalkFrames, TakesNoFrameOfAnotherStream) {
  // MPEG-2 frames walked against the MPEG-1 stream header: none matches.
  const std::string mpeg2 = repeated(MpegFrameBuilder().version(fixtures::MpegVersion::Mpeg2), 4);
  EXPECT_EQ(walk(mpeg2, {.End = mpeg2.size(), .Limit = kNoLimit, .MostFrames = kAllFrames}).Frames,
            0u);
}

// Free-format frames of 1800 bytes at 32 kHz.
std::string free_format(int count) {
  // Bitrate index 0 marks free format, so the frame length cannot come from the header.
  const std::string header = MpegFrameBuilder().bitrate_index(0).sampling_index(2).build();
  std::string bytes;
  // Zero bytes hold no sync, so the next header is found only at offset 1800.
  for (int i = 0; i < count; ++i) bytes += header + std::string(1800 - header.size(), '\0');
  return bytes;
}

TEST(WalkFrames, FreeFormatFramesNeedTheirLength) {
  const std::string bytes = free_format(4);
  const MpegFrameHeader stream = header_of(MpegFrameBuilder().bitrate_index(0).sampling_index(2));
  const RunBounds bounds{.End = bytes.size(), .Limit = kNoLimit, .MostFrames = kAllFrames};
  // Only the exact length confirms: with 0 no length is known, and with 1799 the next header is
  // looked for one byte early.
  EXPECT_EQ(walk(bytes, bounds, 1800, stream).Frames, 4u);
  EXPECT_EQ(walk(bytes, bounds, 0, stream).Frames, 0u);
  EXPECT_EQ(walk(bytes, bounds, 1799, stream).Frames, 0u);
}

TEST(MeasureFreeFormat, IsTheDistanceToTheNextHeaderConfirmed) {
  const MpegFrameHeader stream = header_of(MpegFrameBuilder().bitrate_index(0).sampling_index(2));
  for (const int frames : {2, 3}) {
    const std::string bytes = free_format(frames);
    fixtures::BytesFile file(bytes);
    AudioWindow window(file, 0, {});
    // With two or three frames, the header at 1800 confirms the first frame's length.
    EXPECT_EQ(MeasureFreeFormat(window, 0, stream, bytes.size()), 1800u) << frames;
  }
  const std::string one = free_format(1);
  fixtures::BytesFile file(one);
  AudioWindow window(file, 0, {});
  // A single frame has no header after it to measure against.
  EXPECT_EQ(MeasureFreeFormat(window, 0, stream, one.size()), std::nullopt);
}

TEST(EndsWithFrameLike, AFrameOfTheBitrateEndsTheAudio) {
  // Three 417-byte frames, then one padded frame of 418 bytes.
  const std::string bytes = repeated(k128, 3) + MpegFrameBuilder().padding().build();
  fixtures::BytesFile file(bytes);
  AudioWindow window(file, 0, {});
  EXPECT_TRUE(EndsWithFrameLike(window, 0, bytes.size(), header_of(k128)));
  // With the end one byte short, the padded last frame no longer fits.
  EXPECT_FALSE(EndsWithFrameLike(window, 0, bytes.size() - 1, header_of(k128)));
  // A stream header of 160 kbps does not match the 128 kbps last frame.
  EXPECT_FALSE(EndsWithFrameLike(window, 0, bytes.size(), header_of(k160)));
  // A start 100 bytes before the end, inside the last frame, gives false.
  EXPECT_FALSE(EndsWithFrameLike(window, bytes.size() - 100, bytes.size(), header_of(k128)));
}

TEST(AudioWindow, ReadsNothingAtOrPastTheLimit) {
  const std::string bytes = repeated(k128, 3);
  fixtures::BytesFile file(bytes);
  // The first 10 bytes are held, so the header at 0 is served without a read.
  AudioWindow window(file, 0, std::string_view(bytes).substr(0, 10));
  EXPECT_NE(window.header_at(0, 4), nullptr);  // held
  EXPECT_EQ(file.reads, 0);
  // A header at 417 needs bytes up to 421, past the limit 420, so nothing is returned and nothing
  // is read.
  EXPECT_EQ(window.header_at(417, 420), nullptr);
  EXPECT_EQ(file.reads, 0);
  ASSERT_NE(window.header_at(417, 421), nullptr);
  // A header past the held bytes costs one read of exactly its four bytes.
  EXPECT_EQ(file.bytes_read, 4u);
}

}  // namespace
}  // namespace mp3info

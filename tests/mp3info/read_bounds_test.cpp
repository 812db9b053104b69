// What one read of a file costs in bytes read and buffer size, whatever sizes the file claims.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fileio/memory_file_system.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/evaluate.h"
#include "mp3info/id3/id3v2_standard.h"
#include "mp3info/mpeg/audio_standard.h"
#include "mp3info/read_file.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::Id3v2Builder;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
using namespace std::string_literals;

constexpr const char* kPath = "C:\\Music\\a.mp3";

// A file in memory that counts what is asked of it. Without a known size, only reads can tell
// where it ends.
fixtures::BytesFile counting_file(const std::string& data, bool size_known) {
  return size_known ? fixtures::BytesFile(data) : fixtures::BytesFile(data, std::nullopt);
}

// The standard reading of `bytes`, opened as the plug-in opens a file.
FileFacts read_file(fileio::MemoryFileSystem& files, const std::string& bytes) {
  // The file is opened exclusively for reading, as ReadFileFacts receives it in use.
  files.add(kPath, bytes);
  const auto file = files.open_exclusive_read(kPath);
  EXPECT_TRUE(file);
  // A failed open yields empty facts after the failed expectation.
  return file ? ReadFileFacts(*file, Reading::Standard) : FileFacts{};
}

// Picture data full of frame headers: a scan that walked into it would take its titles.
std::string picture_data(std::size_t size) {
  std::string data = "\xFF\xD8\xFF\xE0"s;
  while (data.size() < size) data += "TIT2\0\0\0\x07\0\0\0Fake!!"s;
  data.resize(size);
  return data;
}

TEST(ReadBounds, PictureFrameIsPassedOverUnread) {
  // The loop runs once for each text-encoding byte that opens the APIC frame.
  for (const std::uint8_t encoding : {std::uint8_t{0}, std::uint8_t{3}}) {
    const std::string picture =
        static_cast<char>(encoding) + "image/jpeg\0\x03\0"s + picture_data(2 * 1024 * 1024);
    const std::string tag = Id3v2Builder(3)
                                .text_frame("TIT2", "Before")
                                .frame("APIC", picture)
                                .text_frame("TPE1", "After")
                                .text_frame("TALB", "Album")
                                .padding(512)
                                .build();
    const std::string file = Mp3FileBuilder()
                                 .id3v2(tag)
                                 .frame(MpegFrameBuilder(), 20)
                                 .id3v1(fixtures::id3v1_tag({.title = "v1"}))
                                 .build();
    fileio::MemoryFileSystem files;
    const FileFacts facts = read_file(files, file);
    // Frames on both sides of the 2 MiB picture are read, yet fewer than 128 KiB of the file are
    // read, so the picture's bytes are passed over.
    EXPECT_EQ(facts.Tags.Title, "Before") << int{encoding};
    EXPECT_EQ(facts.Tags.Artist, "After") << int{encoding};
    EXPECT_EQ(facts.Tags.Album, "Album") << int{encoding};
    ASSERT_TRUE(facts.Audio) << int{encoding};
    EXPECT_EQ(facts.Audio->BitrateIndex, 9) << int{encoding};
    EXPECT_LT(files.bytes_read(), 128u * 1024) << int{encoding};
  }
}

TEST(ReadBounds, TagClaimingOver512MiBReadsOnlyTheFile) {
  const std::string file = Id3v2Builder(3)
                               .text_frame("TIT2", "Title")
                               .padding(900)
                               .text_frame("TPE1", "Artist")
                               .size_bytes(0xFF, 0xFF, 0xFF, 0xFF)
                               .build();
  ASSERT_LT(file.size(), 1024u);
  for (const bool size_known : {true, false}) {
    fixtures::BytesFile counting = counting_file(file, size_known);
    const Id3v2Tag tag = ReadId3v2Tag(counting);
    // 0xFF in each size byte is taken whole: 255 × (2^21 + 2^14 + 2^7 + 1) = 538,984,575, plus the
    // 10-byte header. The claimed end lies far past a file of under 1 KiB.
    EXPECT_EQ(tag.AudioOffset, 538'984'575u + 10);
    EXPECT_EQ(tag.Texts.Title, "Title");
    EXPECT_EQ(tag.Texts.Artist, "Artist");
    // Whether the size is known or found only by reads, the bytes read stay within the file and no
    // request exceeds one window.
    EXPECT_LE(counting.bytes_read, file.size()) << "size known " << size_known;
    EXPECT_LE(counting.largest_request, kId3v2WindowSize) << "size known " << size_known;
  }
  fileio::MemoryFileSystem files;
  // Through the plug-in's open, the artist after 900 bytes of padding is still found.
  EXPECT_EQ(read_file(files, file).Tags.Artist, "Artist");
  EXPECT_LE(files.bytes_read(), file.size());
}

TEST(ReadBounds, TenMegabytesOfPaddingAreReadOnceThroughTheWindow) {
  const std::size_t kPadding = 10 * 1000 * 1000;
  const std::string file = Id3v2Builder(3)
                               .text_frame("TIT2", "First")
                               .padding(kPadding)
                               .text_frame("TPE1", "Last")
                               .build();
  fixtures::BytesFile counting(file);
  EXPECT_EQ(ReadId3v2Tag(counting).Texts.Artist, "Last");  // the walk went all the way
  // Ten million bytes of padding lie between the frames. The walk reaches the last frame having
  // read the file once, plus at most one window more.
  EXPECT_LE(counting.bytes_read, file.size() + kId3v2WindowSize);
  EXPECT_LE(counting.largest_request, kId3v2WindowSize);
}

TEST(ReadBounds, FileWithoutId3v2ReadsItsStartItsTagAndOneFrameHeader) {
  // A thousand frames of 417 bytes are read at a cost of at most 3 + 128 + 50 + 3 = 184 bytes: the
  // start, the 128-byte ID3v1 tag, one audio header and the "TAG" check.
  const std::string file = Mp3FileBuilder()
                               .frame(MpegFrameBuilder(), 1000)
                               .id3v1(fixtures::id3v1_tag({.title = "v1"}))
                               .build();
  fileio::MemoryFileSystem files;
  const FileFacts facts = read_file(files, file);
  EXPECT_EQ(facts.Tags.Title, "v1");
  ASSERT_TRUE(facts.Audio);
  EXPECT_EQ(facts.Audio->BitrateIndex, 9);
  // The audio header's read, and the three bytes that tell whether "TAG" ends its audio.
  EXPECT_LE(files.bytes_read(), 3u + 128 + 50 + 3);
}

TEST(ReadBounds, AudioHeaderIsOneReadOfAtMostFiftyBytes) {
  const std::string file =
      MpegFrameBuilder().crc().xing({.tag = "Xing", .flags = 1, .frames = 100}).build();
  fixtures::BytesFile counting(file);
  const auto facts = ReadAudioHeader(counting, 0);
  ASSERT_TRUE(facts.has_value());
  // 100 frames × 1152 samples / 44100 Hz = 2.61 s, kept as 2 whole seconds.
  EXPECT_EQ(facts->Seconds, 2);
  // The frame header and its Xing fields come from one read.
  EXPECT_EQ(counting.reads, 1);
  EXPECT_LE(counting.bytes_read, 50u);
}

TEST(ReadBounds, RequestWithoutReadReadsNothing) {
  fileio::MemoryFileSystem files;
  files.add(kPath,
            Id3v2Builder(3).text_frame("TIT2", "Title").build() + MpegFrameBuilder().build());
  settings::TMp3Settings settings;
  TMp3FileInfo info;
  std::string result;
  // ReadFlag 0 and 2 both leave the file unopened, read nothing and give an empty result; only 1
  // reads.
  for (const std::int32_t read_flag : {0, 2}) {
    const MacroRequest request{.Parameter = "T",
                               .Folder = "C:\\Music",
                               .FileName = "a.mp3",
                               .SkipFlag = false,
                               .ReadFlag = read_flag};
    EXPECT_STREQ(EvaluateMacro(request, settings, info, result, files), "");
    EXPECT_EQ(files.opens(), 0);
    EXPECT_EQ(files.bytes_read(), 0u);
  }
  const MacroRequest read{.Parameter = "T",
                          .Folder = "C:\\Music",
                          .FileName = "a.mp3",
                          .SkipFlag = false,
                          .ReadFlag = 1};
  EXPECT_STREQ(EvaluateMacro(read, settings, info, result, files), "Title");
  EXPECT_GT(files.bytes_read(), 0u);
}

// A frame may claim a text of any size: each item keeps at most kMaxItemTextSize bytes of it,
// and the rest of the frame is passed over unread, on to the frames after it.
TEST(ReadBounds, ItemTextsStopAtTheBound) {
  const struct {
    const char* what;
    std::size_t length;
    std::size_t kept;
  } cases[] = {
      {"a text as long as the bound is whole", kMaxItemTextSize, kMaxItemTextSize},
      {"one byte more is cut", kMaxItemTextSize + 1, kMaxItemTextSize},
      {"a megabyte is cut", 1'000'000, kMaxItemTextSize},
  };
  for (const auto& c : cases) {
    // No zero, blank, "(" or ")": no rule of the genre or the track changes it.
    std::string text;
    // Counters followed by "x" are appended until the length is reached, then the text is cut to
    // it.
    for (std::size_t i = 0; text.size() < c.length; ++i) text += std::to_string(i) + 'x';
    text.resize(c.length);
    Id3v2Builder tag(3);
    for (const char* id : {"TIT2", "TPE1", "TALB", "TYER", "TRCK", "TCON"})
      tag.text_frame(id, text);
    const std::string file = tag.build();
    fixtures::BytesFile counting(file);
    const TagTexts info = ReadId3v2Tag(counting).Texts;
    const std::string kept = text.substr(0, c.kept);
    for (const std::string* item :
         {&info.Title, &info.Artist, &info.Album, &info.Year, &info.Track, &info.Genre}) {
      // Each of the six items keeps exactly the first kMaxItemTextSize bytes of a longer text.
      EXPECT_EQ(item->size(), c.kept) << c.what;
      EXPECT_TRUE(*item == kept) << c.what;
    }
    // The bytes read stay within the kept text plus two windows for each frame, so a megabyte text
    // is never read whole.
    EXPECT_LE(counting.bytes_read, 6 * (c.kept + 2 * kId3v2WindowSize)) << c.what;
  }
}

}  // namespace
}  // namespace mp3info

// The two readings side by side, one row a feature of the format: what each finds in the same
// file, and what the answers show of it under the same labels.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "mp3info/answer.h"
#include "mp3info/file_info.h"
#include "mp3info/read_file.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::id3v1_tag;
using fixtures::Id3v2Builder;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
using namespace std::string_literals;

// One line of what a reading found of the audio.
std::string audio_line(const std::optional<AudioFacts>& audio) {
  // A reading that finds no frame gives this fixed text, which the rows expect.
  if (!audio) return "no audio";
  // Version's and VbrHeader's enum values index these tables, so their order must follow the
  // enums'.
  static const char* const kVersions[] = {"MPEG-1", "MPEG-2", "MPEG-2.5"};
  static const char* const kHeaders[] = {" Xing", " Info", " VBRI"};
  std::ostringstream line;
  // Brackets hold the raw header index. It is -1 where the reading gives none, as for the full
  // reading's VBR averages and its MPEG-2 row. With no VBR header the line ends its mode at "CBR"
  // or "VBR".
  line << kVersions[static_cast<int>(audio->Version)] << " L" << audio->Layer << " @"
       << audio->FirstFrameOffset << ": " << audio->BitrateKbps << " kbps [" << audio->BitrateIndex
       << "], " << audio->SamplingRateHz << " Hz [" << audio->SamplingIndex << "], mode "
       << audio->ChannelMode << ", " << (audio->Vbr ? "VBR" : "CBR")
       << (audio->VbrHeader ? kHeaders[static_cast<int>(*audio->VbrHeader)] : "") << ", "
       << audio->Seconds << " s";
  return line.str();
}

// The answers for title (T), artist (P), bitrate, sampling rate and VBR, between bars.
std::string answers(const FileFacts& facts) {
  // An index with a label shows the label, and an index without one shows nothing, as Layer II's
  // 160 kbps at index 10 does. A value with index -1 shows as its number, as 176 and 22050 do.
  settings::TMp3Settings settings;
  settings.BitrateLabels[9] = "128k";
  settings.SamplingLabels[0] = "44.1k";
  settings.VbrLabels = {"CBR", "VBR"};
  const TMp3FileInfo info = AssembleFileInfo(facts, settings);
  std::string all, answer;
  for (const char* item : {"T", "P", "B", "F", "V"}) {
    AssembleAnswer(item, settings, info, answer);
    // Bars separate the five answers, with none after the last, as in "v1 title|v1
    // artist|128k|44.1k|CBR".
    all += answer + (*item == 'V' ? "" : "|");
  }
  return all;
}

struct Reads {
  std::string audio;
  std::string answers;
};

Reads read_as(const std::string& bytes, Reading reading,
              std::optional<std::uint64_t> length = std::nullopt) {
  // The file reports the claimed length when one is given. The VBRI row holds four frames but
  // claims 302,204 bytes, which the standard reading times at 128 kbps: 302,204 × 8 / 128,000 =
  // 18.9, shown as 18.
  fixtures::BytesFile file(bytes, length.value_or(bytes.size()));
  const FileFacts facts = ReadFileFacts(file, reading);
  return {audio_line(facts.Audio), answers(facts)};
}

// `count` free-format frames of `length` bytes at 32 kHz.
std::string free_format_frames(std::size_t length, std::size_t count) {
  // Needs length at least the header's size. For the free-format row, 139 frames at 32 kHz last
  // 139 × 1152 / 32000 = 5.0 s, and 1800 bytes × 8 in each 36 ms frame are 400 kbps.
  const std::string header = MpegFrameBuilder().bitrate_index(0).sampling_index(2).build();
  std::string frames;
  for (std::size_t i = 0; i < count; ++i)
    frames += header + std::string(length - header.size(), '\0');
  return frames;
}

TEST(Readings, EachFeatureAsEachReadingSeesIt) {
  const MpegFrameBuilder frame;  // MPEG-1 Layer III, 128 kbps, 44.1 kHz, joint stereo
  const std::string v1 = id3v1_tag({.title = "v1 title", .artist = "v1 artist"});
  const std::string v23 = Id3v2Builder(3).text_frame("TIT2", "v2 title").build();
  // 40 frames of 417 bytes: 1.04 s at 128 kbps.
  const auto cbr_after = [&](const std::string& tag) {
    return Mp3FileBuilder().id3v2(tag).frame(frame, 40).build();
  };
  const MpegFrameBuilder k160 = MpegFrameBuilder().bitrate_index(10);  // 522 bytes
  const MpegFrameBuilder k192 = MpegFrameBuilder().bitrate_index(11);  // 626 bytes
  std::string varying;
  // 50 pairs of 522- and 626-byte frames make 100 frames and 57,400 bytes. The Xing row averages
  // them: 459,200 bits over 100 × 1152 / 44100 = 2.61 s give 176 kbps.
  for (int i = 0; i < 50; ++i) varying += k160.build() + k192.build();
  // Each row holds what both readings must find in one file. The rows show the standard reading
  // leaving out ID3v2.2 and ID3v2.4 titles, MPEG-2 and Layer II frames, and frames away from the
  // expected offset. Only the standard reading accepts a header with bitrate index 15.
  struct Row {
    const char* feature;
    std::string file;
    std::optional<std::uint64_t> length;  // what the file's size claims, when not its bytes
    Reads standard;
    Reads full;
  } const rows[] = {
      {"ID3v1 only",
       Mp3FileBuilder().frame(frame, 40).id3v1(v1).build(),
       std::nullopt,
       {"MPEG-1 L3 @0: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "v1 title|v1 artist|128k|44.1k|CBR"},
       {"MPEG-1 L3 @0: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "v1 title|v1 artist|128k|44.1k|CBR"}},
      {"ID3v2.3",
       cbr_after(v23),
       std::nullopt,
       {"MPEG-1 L3 @30: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "v2 title||128k|44.1k|CBR"},
       {"MPEG-1 L3 @30: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "v2 title||128k|44.1k|CBR"}},
      // あ Ü: Ü has no code page 932 form, "?".
      {"ID3v2.4 in UTF-8",
       cbr_after(Id3v2Builder(4).text_frame("TIT2", "\xE3\x81\x82 \xC3\x9C", 3).build()),
       std::nullopt,
       {"MPEG-1 L3 @28: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "||128k|44.1k|CBR"},
       {"MPEG-1 L3 @28: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "\x82\xA0 ?||128k|44.1k|CBR"}},
      {"ID3v2.2",
       cbr_after(Id3v2Builder(2).text_frame("TT2", "v22 title").build()),
       std::nullopt,
       {"MPEG-1 L3 @27: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "||128k|44.1k|CBR"},
       {"MPEG-1 L3 @27: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "v22 title||128k|44.1k|CBR"}},
      {"ID3v2 filled in from ID3v1",
       Mp3FileBuilder().id3v2(v23).frame(frame, 40).id3v1(v1).build(),
       std::nullopt,
       {"MPEG-1 L3 @30: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "v2 title||128k|44.1k|CBR"},
       {"MPEG-1 L3 @30: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "v2 title|v1 artist|128k|44.1k|CBR"}},
      // Full reading ranks an APEv2 tag between the ID3v2 and ID3v1 tags, as players do.
      {"APEv2 between ID3v2 and ID3v1",
       Mp3FileBuilder()
           .id3v2(v23)
           .frame(frame, 40)
           .audio(fixtures::ape_tag("Artist", "ape artist"))
           .id3v1(v1)
           .build(),
       std::nullopt,
       {"MPEG-1 L3 @30: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "v2 title||128k|44.1k|CBR"},
       {"MPEG-1 L3 @30: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "v2 title|ape artist|128k|44.1k|CBR"}},
      // 40 frames of 52 bytes at 16 kbps and 22.05 kHz: no label stands for either.
      {"ID3v2.3 in UTF-16, MPEG-2",
       Mp3FileBuilder()
           .id3v2(Id3v2Builder(3).text_frame("TIT2", "\xFF\xFEt\0i\0"s, 1).build())
           .frame(MpegFrameBuilder().version(fixtures::MpegVersion::Mpeg2).bitrate_index(2), 40)
           .build(),
       std::nullopt,
       {"no audio", "||||"},
       {"MPEG-2 L3 @29: 16 kbps [-1], 22050 Hz [-1], mode 1, CBR, 1 s", "ti||16|22050|CBR"}},
      {"zero padding before the first frame",
       std::string(100, '\0') + Mp3FileBuilder().frame(frame, 40).id3v1(v1).build(),
       std::nullopt,
       {"no audio", "v1 title|v1 artist|||"},
       {"MPEG-1 L3 @100: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s",
        "v1 title|v1 artist|128k|44.1k|CBR"}},
      // 40 frames of 522 bytes at 160 kbps.
      {"Layer II",
       Mp3FileBuilder().frame(MpegFrameBuilder().layer(2), 40).build(),
       std::nullopt,
       {"no audio", "||||"},
       {"MPEG-1 L2 @0: 160 kbps [10], 44100 Hz [0], mode 1, CBR, 1 s", "|||44.1k|CBR"}},
      {"a frame after junk",
       Mp3FileBuilder().id3v2(v23).audio("junk").frame(frame, 40).build(),
       std::nullopt,
       {"no audio", "v2 title||||"},
       {"MPEG-1 L3 @34: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "v2 title||128k|44.1k|CBR"}},
      // 100 frames of 1152 samples: 2.6 s, of 57,400 bytes: 176 kbps on average.
      {"Xing VBR",
       Mp3FileBuilder().frame(MpegFrameBuilder().xing({.frames = 100})).audio(varying).build(),
       std::nullopt,
       {"MPEG-1 L3 @0: 128 kbps [9], 44100 Hz [0], mode 1, VBR Xing, 2 s", "||128k|44.1k|VBR"},
       {"MPEG-1 L3 @0: 176 kbps [-1], 44100 Hz [0], mode 1, VBR Xing, 2 s", "||176|44.1k|VBR"}},
      // 41 frames of 417 bytes: 1.07 s from the bytes; 40 frames counted: 1.04 s.
      {"Info CBR",
       Mp3FileBuilder()
           .frame(MpegFrameBuilder().xing({.tag = "Info", .frames = 40}))
           .frame(frame, 40)
           .build(),
       std::nullopt,
       {"MPEG-1 L3 @0: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 1 s", "||128k|44.1k|CBR"},
       {"MPEG-1 L3 @0: 128 kbps [9], 44100 Hz [0], mode 1, CBR Info, 1 s", "||128k|44.1k|CBR"}},
      // 1000 frames of 302,204 bytes: 26.1 s, 92 kbps less the header's frame; 18.9 s at 128.
      {"VBRI",
       Mp3FileBuilder()
           .frame(MpegFrameBuilder().vbri({.bytes = 302'204, .frames = 1000}))
           .frame(frame, 3)
           .build(),
       302'204,
       {"MPEG-1 L3 @0: 128 kbps [9], 44100 Hz [0], mode 1, CBR, 18 s", "||128k|44.1k|CBR"},
       {"MPEG-1 L3 @0: 92 kbps [-1], 44100 Hz [0], mode 1, VBR VBRI, 26 s", "||92|44.1k|VBR"}},
      // 139 frames of 1800 bytes at 32 kHz (400 kbps): 5 s.
      {"free format",
       free_format_frames(1800, 139),
       std::nullopt,
       {"MPEG-1 L3 @0: 0 kbps [0], 32000 Hz [2], mode 1, CBR, -1 s", "||||CBR"},
       {"MPEG-1 L3 @0: 0 kbps [0], 32000 Hz [2], mode 1, CBR, 5 s", "||||CBR"}},
      {"the forbidden bitrate",
       Mp3FileBuilder()
           .frame(MpegFrameBuilder().bitrate_index(15))
           .audio(std::string(4000, '\0'))
           .build(),
       std::nullopt,
       {"MPEG-1 L3 @0: -1 kbps [15], 44100 Hz [0], mode 1, CBR, -1 s", "|||44.1k|CBR"},
       {"no audio", "||||"}},
  };
  // Both readings get the same bytes and the same claimed length, and SCOPED_TRACE names the
  // feature in any failure.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.feature);
    const Reads standard = read_as(row.file, Reading::Standard, row.length);
    EXPECT_EQ(standard.audio, row.standard.audio);
    EXPECT_EQ(standard.answers, row.standard.answers);
    const Reads full = read_as(row.file, Reading::Full, row.length);
    EXPECT_EQ(full.audio, row.full.audio);
    EXPECT_EQ(full.answers, row.full.answers);
  }
}

}  // namespace
}  // namespace mp3info

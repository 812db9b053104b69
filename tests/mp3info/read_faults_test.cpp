// A read that fails or comes short, at each call in turn, for every reader of full reading: the
// only outcome is an answer with fewer items, never a crash, a hang or a wrong item.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mp3info/read_file.h"
#include "support/ape_builder.h"
#include "support/asf_builder.h"
#include "support/faulty_file.h"
#include "support/mp3_builder.h"
#include "support/riff_builder.h"
#include "support/xiph_builder.h"

namespace mp3info {
namespace {

using fixtures::FaultyFile;
using fixtures::ReadFault;

struct Fixture {
  std::string name;
  std::string bytes;
  // MPEG audio without a usable VBR header is estimated from the frames read, and the bitrate of
  // the APEv2-tagged formats from the bytes before the tags at the end, so a read that fails
  // there changes the estimate; the header's facts hold all the same. Every other reader's
  // audio is the good read's, or none.
  bool audio_estimated = false;
};

std::vector<Fixture> fixtures_of_every_reader() {
  using fixtures::Id3v2Builder;
  using fixtures::MpegFrameBuilder;
  std::vector<Fixture> all;
  for (fixtures::Sample& sample : fixtures::sample_files()) {
    all.push_back({sample.name, std::move(sample.bytes), true});
  }
  all.push_back({"ID3v2.4 UTF-8, MPEG-2 Layer III",
                 fixtures::Mp3FileBuilder()
                     .id3v2(Id3v2Builder(4)
                                .text_frame("TIT2", "Title", 3)
                                .text_frame("TPE1", "Artist", 3)
                                .text_frame("TDRC", "2001-02-03", 3)
                                .build())
                     .frame(MpegFrameBuilder().version(fixtures::MpegVersion::Mpeg2), 40)
                     .id3v1(fixtures::id3v1_tag({.album = "v1 album", .genre = 17}))
                     .build(),
                 true});
  all.push_back({"ASF: WMA with a picture before the album",
                 fixtures::AsfBuilder()
                     .file_properties(40'000'000, 0)
                     .audio_stream(0x0161, 2, 44100, 16000)
                     .content_description(u"Title", u"Artist")
                     .extended_content({{"WM/Picture", 1, std::string(20000, '\xFF')},
                                        fixtures::AsfText("WM/AlbumTitle", u"Album"),
                                        fixtures::AsfDword("WM/TrackNumber", 3),
                                        {"IsVBR", 2, fixtures::le32(1)}})
                     .build()});
  const std::string ape_tags =
      fixtures::Apev2Builder()
          .item("Cover Art (Front)", std::string(3000, '\x11'), fixtures::kApeBinaryItem)
          .item("Title", "APE title")
          .item("Year", "2004-05-06")
          .build() +
      fixtures::id3v1_tag({.artist = "v1 artist"});
  const std::string audio(2000, '\x55');
  all.push_back({"Monkey's Audio",
                 fixtures::monkeys_audio_header({.final_frame_blocks = 500, .total_frames = 2}) +
                     audio + ape_tags,
                 true});
  all.push_back(
      {"WavPack",
       fixtures::wavpack_block({.flags = fixtures::wavpack_rate_flags(9),
                                .total_samples = 44100 * 3,
                                .sub_blocks = fixtures::wavpack_sub_block(0x0D, "\x06")}) +
           audio + ape_tags,
       true});
  all.push_back({"Musepack SV8",
                 fixtures::musepack_sv8_stream({.samples = 44100 * 3}) + audio + ape_tags, true});
  all.push_back({"MP3 with APEv2",
                 fixtures::Mp3FileBuilder()
                     .id3v2(Id3v2Builder(3).text_frame("TALB", "v2 album").build())
                     .frame(MpegFrameBuilder(), 40)
                     .audio(ape_tags)
                     .build(),
                 true});
  // Texts and tags after the sound data: read apart from the file's head.
  using fixtures::riff_chunk;
  const std::string id3 = Id3v2Builder(3).text_frame("TIT2", "Id3 Title").build();
  all.push_back({"WAV, INFO and ID3 after the data",
                 fixtures::wav_file(riff_chunk("fmt ", fixtures::wav_format(1, 2, 8000, 16)) +
                                    riff_chunk("data", std::string(8000, '\0')) +
                                    fixtures::info_list({{"IART", "Artist"}, {"ITRK", "2"}}) +
                                    riff_chunk("id3 ", id3))});
  all.push_back({"AIFF, NAME and ID3 after the sound data",
                 fixtures::aiff_file(
                     fixtures::iff_chunk("COMM", fixtures::aiff_comm(1, 8000, 8, 8000)) +
                     fixtures::iff_chunk("SSND", std::string(8008, '\0')) +
                     fixtures::iff_chunk("AUTH", "Author") + fixtures::iff_chunk("ID3 ", id3))});
  all.push_back({"DSF", fixtures::dsf_file(2822400, 2, 2822400, 8192, id3)});
  // Disjoint items, as above: where both held a title, a lost stream would rightly show the tag's.
  all.push_back(
      {"FLAC after an ID3v2 tag",
       id3 + "fLaC" +
           fixtures::flac_block(fixtures::kFlacStreamInfo,
                                fixtures::flac_stream_info(44100, 2, 441000), false) +
           fixtures::flac_block(fixtures::kFlacVorbisComment,
                                fixtures::vorbis_comment("x", {"ARTIST=Flac Artist"}), true) +
           std::string(50'000, '\xFF')});
  return all;
}

// Each item of `got` is the good read's or empty.
void expect_fewer_items(const TagTexts& good, const TagTexts& got, const std::string& where) {
  const auto same_or_empty = [&](const std::string& good_text, const std::string& text,
                                 const char* item) {
    if (!text.empty()) {
      EXPECT_EQ(text, good_text) << item << " " << where;
    }
  };
  same_or_empty(good.Title, got.Title, "title");
  same_or_empty(good.Artist, got.Artist, "artist");
  same_or_empty(good.Album, got.Album, "album");
  same_or_empty(good.Year, got.Year, "year");
  same_or_empty(good.Track, got.Track, "track");
  same_or_empty(good.Genre, got.Genre, "genre");
}

TEST(ReadFaults, AFailedOrShortReadAtAnyCallOnlyLosesItems) {
  for (const Fixture& fixture : fixtures_of_every_reader()) {
    FaultyFile good_file(fixture.bytes);
    const FileFacts good = ReadFileFacts(good_file, Reading::Full);
    ASSERT_GT(good_file.reads, 0) << fixture.name;
    for (const ReadFault fault : {ReadFault::CutShort, ReadFault::Fails}) {
      for (int call = 0; call < good_file.reads; ++call) {
        const std::string where = fixture.name +
                                  (fault == ReadFault::Fails ? ", failed" : ", cut") + " read " +
                                  std::to_string(call);
        FaultyFile file(fixture.bytes, fault, call);
        const FileFacts got = ReadFileFacts(file, Reading::Full);
        expect_fewer_items(good.Tags, got.Tags, where);
        if (!got.Audio) continue;
        if (fixture.audio_estimated) {
          EXPECT_EQ(got.Audio->Format, good.Audio->Format) << where;
          EXPECT_EQ(got.Audio->Codec, good.Audio->Codec) << where;
          EXPECT_EQ(got.Audio->SamplingRateHz, good.Audio->SamplingRateHz) << where;
          EXPECT_EQ(got.Audio->Channels, good.Audio->Channels) << where;
        } else {
          EXPECT_EQ(*got.Audio, *good.Audio) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mp3info

// Whether full reading finds in a file what the standard reading leaves out.

#include "host/full_read_hint.h"

#include <gtest/gtest.h>

#include "fileio/memory_file_system.h"
#include "support/mp3_builder.h"

namespace host {
namespace {

using fixtures::id3v1_tag;
using fixtures::Id3v2Builder;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;

// Each case builds a file in memory; more is true only where full reading finds something the
// standard reading does not, here a title in text encoding 1 or MPEG-2 audio. A file both read
// alike, or 600 bytes of 'x' with no frame header that neither reads, gives false.
TEST(FullReadingFindsMore, ComparesWhatEachReadingFinds) {
  struct Case {
    const char* what;
    std::string file;
    bool more;
  } const cases[] = {
      {"ID3v1 and MPEG-1 Layer III: both read it all",
       Mp3FileBuilder().frame(MpegFrameBuilder(), 3).id3v1(id3v1_tag({.title = "T"})).build(),
       false},
      {"a UTF-16 title",
       Mp3FileBuilder()
           .id3v2(Id3v2Builder(3).text_frame("TIT2", "Title", 1).build())
           .frame(MpegFrameBuilder(), 3)
           .build(),
       true},
      {"MPEG-2 audio",
       Mp3FileBuilder().frame(MpegFrameBuilder().version(fixtures::MpegVersion::Mpeg2), 3).build(),
       true},
      {"nothing either reads", Mp3FileBuilder().audio(std::string(600, 'x')).build(), false},
  };
  for (const Case& c : cases) {
    fileio::MemoryFileSystem files;
    files.add("a.mp3", c.file);
    EXPECT_EQ(FullReadingFindsMore(files, "a.mp3"), c.more) << c.what;
  }
  fileio::MemoryFileSystem files;
  // A file that is not there gives false, not a failure.
  EXPECT_FALSE(FullReadingFindsMore(files, "missing.mp3"));
}

}  // namespace
}  // namespace host

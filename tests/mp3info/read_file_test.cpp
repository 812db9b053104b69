// The reference host's read must stay the plug-in's read, plus the facts.

#include "mp3info/read_file.h"

#include <gtest/gtest.h>

#include "fileio/memory_file_system.h"
#include "mp3info/evaluate.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::Id3v2Builder;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;

TEST(ReadMp3FileWithAudio, GivesThePluginsRecordAndTheAudioFacts) {
  struct Case {
    std::string name;
    std::string bytes;
    bool audio_standard;
    bool audio_full;
  };
  std::vector<Case> cases;
  for (auto& [name, bytes] : fixtures::sample_files()) cases.push_back({name, bytes, true, true});
  // The standard reading looks right after the tag only.
  cases.push_back({"a frame after junk",
                   Mp3FileBuilder()
                       .id3v2(Id3v2Builder(4).text_frame("TIT2", "T", 3).build())
                       .audio("junk")
                       .frame(MpegFrameBuilder(), 3)
                       .build(),
                   false, true});
  cases.push_back({"no audio", std::string(300, 'x'), false, false});
  for (const bool full_read : {false, true}) {
    settings::TMp3Settings settings;
    settings.FullRead = full_read;
    for (const Case& c : cases) {
      fileio::MemoryFileSystem memory;
      memory.add("a.mp3", c.bytes);
      TMp3FileInfo plugin_info, host_info;
      std::optional<AudioFacts> audio = AudioFacts{};
      ASSERT_TRUE(ReadMp3File("a.mp3", settings, plugin_info, memory));
      ASSERT_TRUE(ReadMp3FileWithAudio("a.mp3", settings, host_info, memory, audio));
      EXPECT_EQ(host_info, plugin_info) << c.name << " " << full_read;
      EXPECT_EQ(audio.has_value(), full_read ? c.audio_full : c.audio_standard)
          << c.name << " " << full_read;
    }
  }
  fileio::MemoryFileSystem memory;
  TMp3FileInfo info;
  std::optional<AudioFacts> audio = AudioFacts{};
  EXPECT_FALSE(ReadMp3FileWithAudio("none.mp3", {}, info, memory, audio));
  EXPECT_FALSE(audio);
}

}  // namespace
}  // namespace mp3info

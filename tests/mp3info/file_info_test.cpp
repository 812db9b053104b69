// What the user's settings make of what a reading found: the track padded, the VBR label, a
// value no label stands for shown as its number, the playing time as text.

#include "mp3info/file_info.h"

#include <gtest/gtest.h>

#include <string>

#include "mp3info/answer.h"

namespace mp3info {
namespace {

// MPEG-1 Layer III at 128 kbps and 44.1 kHz, joint stereo, of `seconds`.
AudioFacts cbr_facts(std::int32_t seconds = 0) {
  // Each index agrees with the value it stands for, so no number is shown beside a label.
  AudioFacts audio;
  audio.BitrateIndex = 9;
  audio.SamplingIndex = 0;
  audio.ChannelMode = 1;
  audio.BitrateKbps = 128;
  audio.SamplingRateHz = 44100;
  audio.Seconds = seconds;
  return audio;
}

// Every tag text but the track stays empty.
FileFacts with_audio(const AudioFacts& audio, std::string track = "") {
  FileFacts facts;
  facts.Tags.Track = std::move(track);
  facts.Audio = audio;
  return facts;
}

TEST(AssembleFileInfo, WithoutAudioEveryIndexIsNone) {
  FileFacts facts;
  facts.Tags.Title = "Title";
  // With default settings and no audio facts, only the tag texts are filled.
  const TMp3FileInfo info = AssembleFileInfo(facts, {});
  EXPECT_EQ(info.Title, "Title");
  EXPECT_EQ(info.BitrateIndex, -1);
  EXPECT_EQ(info.SamplingIndex, -1);
  EXPECT_EQ(info.VbrFlag, -1);
  EXPECT_EQ(info.ChannelMode, -1);
  EXPECT_EQ(info.PlayTime, "");
}

TEST(AssembleFileInfo, VbrShowsAsBitrateSixteenWhenAsked) {
  // Only a VBR file with ShowVbrAsBitrate set gets bitrate index 16, one past the header's
  // indices. VbrFlag follows the file alone, whatever the setting.
  struct Case {
    bool vbr;
    bool show_vbr_as_bitrate;
    std::int32_t bitrate_index;
  } const cases[] = {{true, true, 16}, {true, false, 9}, {false, true, 9}, {false, false, 9}};
  for (const Case& c : cases) {
    AudioFacts audio = cbr_facts();
    audio.Vbr = c.vbr;
    settings::TMp3Settings settings;
    settings.ShowVbrAsBitrate = c.show_vbr_as_bitrate;
    const TMp3FileInfo info = AssembleFileInfo(with_audio(audio), settings);
    EXPECT_EQ(info.BitrateIndex, c.bitrate_index)
        << "vbr " << c.vbr << " show " << c.show_vbr_as_bitrate;
    EXPECT_EQ(info.VbrFlag, c.vbr ? 1 : 0);
  }
}

TEST(AssembleFileInfo, TrackAndPlayTimeFollowTheSettingsInForce) {
  // 261 seconds are 4 minutes 21 seconds.
  const FileFacts facts = with_audio(cbr_facts(261), "5");
  // Track option 0 keeps "5", 1 pads it with a zero and 2 with a blank. Time format 0 gives plain
  // seconds "261", 1 zero-padded minutes "04:21", 2 blank-padded minutes " 4'21", and 3 with an
  // empty separator "421".
  struct Case {
    std::int32_t track_option;
    std::int32_t time_format;
    const char* separator;
    const char* track;
    const char* play_time;
  } const cases[] = {
      {0, 0, ":", "5", "261"},
      {1, 1, ":", "05", "04:21"},
      {2, 2, "'", " 5", " 4'21"},
      {2, 3, "", " 5", "421"},
  };
  for (const Case& c : cases) {
    settings::TMp3Settings settings;
    settings.TrackOption = c.track_option;
    settings.TimeFormat = c.time_format;
    settings.TimeSeparator = c.separator;
    const TMp3FileInfo info = AssembleFileInfo(facts, settings);
    EXPECT_EQ(info.Track, c.track) << c.track_option;
    EXPECT_EQ(info.PlayTime, c.play_time) << c.time_format;
  }
}

TEST(AssembleFileInfo, AHeaderWithoutPlayingTimeLeavesPlayTimeEmpty) {
  settings::TMp3Settings settings;
  settings.TimeFormat = 1;
  settings.TimeSeparator = ":";
  // -1 seconds means no playing time was found; the header's indices are still kept.
  const TMp3FileInfo info = AssembleFileInfo(with_audio(cbr_facts(-1)), settings);
  EXPECT_EQ(info.PlayTime, "");
  EXPECT_EQ(info.BitrateIndex, 9);
  EXPECT_EQ(info.SamplingIndex, 0);
}

// A value is shown as its number only where no label stands for it, and only a real value:
// free format (0 kbps) and an unknown value (-1) show nothing.
TEST(AssembleFileInfo, ValuesNoLabelStandsForAreKeptAsNumbers) {
  // An index of -1 shows the raw value as text, as with 16 kbps and 22050 Hz. A value of 0 kbps,
  // -1 or 0 Hz shows nothing, and so does a value whose index has a label.
  struct Case {
    const char* what;
    std::int32_t bitrate_index, kbps, sampling_index, hz;
    const char* bitrate_text;
    const char* sampling_text;
  } const cases[] = {
      {"both labelled", 9, 128, 0, 44100, "", ""},
      {"MPEG-2 at 22.05 kHz, 16 kbps", -1, 16, -1, 22050, "16", "22050"},
      {"an average no table holds", -1, 153, 1, 48000, "153", ""},
      {"free format", 0, 0, 2, 32000, "", ""},
      {"the forbidden bitrate, the reserved rate", 15, -1, 3, -1, "", ""},
      {"no value where no label", -1, -1, -1, 0, "", ""},
  };
  for (const Case& c : cases) {
    // Starting from the CBR facts keeps every field but the four under test valid.
    AudioFacts audio = cbr_facts();
    audio.BitrateIndex = c.bitrate_index;
    audio.BitrateKbps = c.kbps;
    audio.SamplingIndex = c.sampling_index;
    audio.SamplingRateHz = c.hz;
    const TMp3FileInfo info = AssembleFileInfo(with_audio(audio), {});
    EXPECT_EQ(info.BitrateIndex, c.bitrate_index) << c.what;
    EXPECT_EQ(info.SamplingIndex, c.sampling_index) << c.what;
    EXPECT_EQ(info.BitrateText, c.bitrate_text) << c.what;
    EXPECT_EQ(info.SamplingText, c.sampling_text) << c.what;
  }
}

// A VBR file's average bitrate is shown, or the VBR label when asked.
TEST(AssembleFileInfo, AVbrFilesAverageBitrateOrTheVbrLabel) {
  settings::TMp3Settings settings;
  // Indexed by VbrFlag, so the "V" answer is "VBR" whichever way the bitrate is shown.
  settings.VbrLabels = {"CBR", "VBR"};
  settings.BitrateLabels[16] = "vbr!";
  AudioFacts audio = cbr_facts(26);
  audio.Vbr = true;
  audio.BitrateKbps = 92;
  // With no index for 92 kbps, "B" shows the number, unless ShowVbrAsBitrate moves the index to 16
  // and the label set above is shown.
  audio.BitrateIndex = -1;
  for (const bool show_vbr : {false, true}) {
    settings.ShowVbrAsBitrate = show_vbr;
    const TMp3FileInfo info = AssembleFileInfo(with_audio(audio), settings);
    std::string answer;
    // Each AssembleAnswer call replaces what answer held, so the second expectation sees only the
    // "B" answer.
    AssembleAnswer("V", settings, info, answer);
    EXPECT_EQ(answer, "VBR");
    AssembleAnswer("B", settings, info, answer);
    EXPECT_EQ(answer, show_vbr ? "vbr!" : "92") << show_vbr;
  }
}

}  // namespace
}  // namespace mp3info

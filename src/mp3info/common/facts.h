#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp3info {

// The six texts a tag reader finds, as the file holds them (Shift-JIS bytes, the track number
// not yet padded); a text the tag lacks is empty.
struct TagTexts {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Track;
  std::string Genre;

  bool operator==(const TagTexts&) const = default;
};

// Fills each text `into` lacks from `from`: a second tag of the same file, of lower rank.
inline void FillEmptyItems(TagTexts& into, const TagTexts& from) {
  for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                      &TagTexts::Track, &TagTexts::Genre}) {
    if ((into.*member).empty()) into.*member = from.*member;
  }
}

enum class MpegVersion : std::uint8_t { Mpeg1, Mpeg2, Mpeg25 };

// The channel mode that labels one channel; 0 to 2 (stereo, joint stereo, dual channel) have two.
inline constexpr std::int32_t kSingleChannel = 3;

// The headers encoders put into a first frame in place of audio: Xing (VBR), Info (the same
// layout, written into CBR files) and Fraunhofer's VBRI (VBR).
enum class VbrHeaderKind : std::uint8_t { Xing, Info, Vbri };

// What a reading found of the audio: the same meaning whichever reading filled it; each
// reading decides, by its own rules, what it accepts and what it concludes.
struct AudioFacts {
  // The label each value stands for: the MPEG-1 Layer III bitrate index (0 free format, 15
  // forbidden), the MPEG-1 sampling index (3 reserved), the mode (3 single channel); -1 where
  // no label stands for the value.
  std::int32_t BitrateIndex = -1;
  std::int32_t SamplingIndex = -1;
  std::int32_t ChannelMode = -1;
  // The values behind them: 0 kbps for free format, -1 where not known.
  std::int32_t BitrateKbps = -1;
  std::int32_t SamplingRateHz = -1;
  // The reading's verdict on a variable bitrate, and the VBR header it found in the first
  // frame, used or not.
  bool Vbr = false;
  std::optional<VbrHeaderKind> VbrHeader;
  // The playing time in whole seconds, and in milliseconds where the source tells it to the
  // millisecond (both truncated); -1 when it cannot be worked out.
  std::int32_t Seconds = -1;
  std::int64_t Milliseconds = -1;
  MpegVersion Version = MpegVersion::Mpeg1;
  std::int32_t Layer = 3;  // 1 to 3
  std::uint64_t FirstFrameOffset = 0;
  // What was read, by short lower-case names tunlex prints: the container ("mpeg", "flac",
  // "ogg", "mp4", "asf", "wav", "aiff", "ape", "wavpack", "musepack", "dsf") and the codec
  // ("mp1", "mp2", "mp3", "flac", "vorbis", "opus", "aac", "alac", "wma", "pcm", ...).
  std::string_view Format = "mpeg";
  std::string_view Codec;
  // How many channels the audio has; -1 where not known.
  std::int32_t Channels = -1;

  bool operator==(const AudioFacts&) const = default;
};

// What a reading found in one file: its tag texts and, where it found an MPEG frame it
// accepts, the audio.
struct FileFacts {
  TagTexts Tags;
  std::optional<AudioFacts> Audio;

  bool operator==(const FileFacts&) const = default;
};

}  // namespace mp3info

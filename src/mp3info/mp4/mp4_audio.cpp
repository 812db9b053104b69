#include "mp3info/mp4/mp4_audio.h"

#include <algorithm>
#include <string_view>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/milliseconds.h"
#include "mp3info/mp4/mp4_sample_entry.h"

namespace mp3info {
namespace {

// hdlr: version and flags, pre_defined, then the handler type.
constexpr std::size_t kHandlerType = 8;

struct MediaTime {
  std::uint32_t Timescale = 0;
  std::uint64_t Duration = 0;
};

std::optional<MediaTime> read_mdhd(Mp4Source& source, const Mp4Box& mdhd) {
  // Version 0: 32-bit creation and modification times, timescale, 32-bit duration; version 1:
  // 64-bit times and duration.
  const std::string_view bytes =
      source.bytes(mdhd.PayloadStart,
                   static_cast<std::size_t>(std::min<std::uint64_t>(mdhd.payload_size(), 32)));
  if (bytes.empty()) return std::nullopt;
  if (bytes[0] == 0 && bytes.size() >= 20) {
    return MediaTime{ReadBe32(bytes.substr(12)), ReadBe32(bytes.substr(16))};
  }
  if (bytes[0] == 1 && bytes.size() >= 32) {
    return MediaTime{ReadBe32(bytes.substr(20)),
                     std::uint64_t{ReadBe32(bytes.substr(24))} << 32 | ReadBe32(bytes.substr(28))};
  }
  return std::nullopt;
}

bool is_sound_track(Mp4Source& source, const Mp4Box& trak) {
  const std::optional<Mp4Box> hdlr = FindMp4Path(source, trak, {"mdia", "hdlr"});
  if (!hdlr || hdlr->payload_size() < kHandlerType + 4) return false;
  return source.bytes(hdlr->PayloadStart + kHandlerType, 4) == "soun";
}

std::int32_t whole_kbps(double bits_per_second) {
  return static_cast<std::int32_t>(std::min(bits_per_second / 1000, double{INT32_MAX}));
}

}  // namespace

std::optional<AudioFacts> ReadMp4Audio(Mp4Source& source, const Mp4Box& moov,
                                       std::uint64_t media_bytes) {
  std::optional<Mp4Box> track;
  ForEachMp4Box(source, moov.PayloadStart, moov.End, false, [&](const Mp4Box& box) {
    if (box.is("trak") && is_sound_track(source, box)) track = box;
    return !track;
  });
  if (!track) return std::nullopt;

  AudioFacts facts;
  facts.Format = "mp4";
  double seconds = 0;
  if (const auto mdhd = FindMp4Path(source, *track, {"mdia", "mdhd"})) {
    if (const auto time = read_mdhd(source, *mdhd); time && time->Timescale > 0) {
      seconds = static_cast<double>(time->Duration) / time->Timescale;
      SetPlayTime(facts, time->Duration, time->Timescale);
    }
  }
  const auto stsd = FindMp4Path(source, *track, {"mdia", "minf", "stbl", "stsd"});
  const auto entry = stsd ? ReadMp4SampleEntry(source, *stsd) : std::nullopt;
  if (!entry) return facts;
  facts.Codec = entry->Codec;
  facts.SamplingRateHz = entry->SamplingRateHz;
  facts.Channels = entry->Channels;
  // ALAC's cookie has an average too, but encoders fill it with the PCM rate (ffmpeg does):
  // the media data tells its real average.
  const bool lossless = entry->Codec == "alac";
  if (!lossless && entry->AverageBitrate > 0) {
    facts.BitrateKbps = whole_kbps(entry->AverageBitrate);
  } else if (seconds > 0 && media_bytes > 0) {
    facts.BitrateKbps = whole_kbps(static_cast<double>(media_bytes) * 8 / seconds);
  }
  // ALAC is lossless, its frames as long as the audio needs. AAC states a peak above its
  // average when its frames vary.
  facts.Vbr = lossless || entry->MaxBitrate > entry->AverageBitrate;
  return facts;
}

}  // namespace mp3info

#pragma once

// The headers encoders put into the first frame of a Layer III stream in place of audio: Xing
// (VBR), Info (the same layout, written into CBR files), each perhaps followed by a LAME tag,
// and Fraunhofer's VBRI (VBR). Where they sit is known here only; the standard reading looks
// for Xing at its places, the full reading for all three.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/common/facts.h"
#include "mp3info/mpeg/mpeg_header.h"

namespace mp3info {

struct VbrHeader {
  VbrHeaderKind Kind = VbrHeaderKind::Xing;
  std::optional<std::uint32_t> Frames;  // the stream's frame count, when the header has one
  std::optional<std::uint32_t> Bytes;   // the stream's byte count, when the header has one
  // Samples the encoder added before and after the audio, from a LAME tag; 0 without one.
  std::int32_t EncoderDelay = 0;
  std::int32_t EncoderPadding = 0;
};

// How many bytes of the first frame, from its header on, can hold all that is read here.
inline constexpr std::size_t kVbrProbeSize = 192;

// Where a Xing or Info header may start in a Layer III frame of `version`, `channel_mode` and
// CRC, counted from the frame's header, in the order to look: after the side information, and
// in a CRC-protected frame two bytes earlier too.
std::array<std::optional<std::size_t>, 2> XingHeaderPlaces(MpegVersion version,
                                                           std::int32_t channel_mode, bool has_crc);
// The farthest of those places in any frame: MPEG-1, two channels, a CRC.
inline constexpr std::size_t kFarthestXingPlace = 38;

// The Xing or Info header at `at` in `frame`, its fields as far as `frame` holds them; nullopt
// when neither tag is there.
std::optional<VbrHeader> ReadXingHeader(std::string_view frame, std::size_t at);

// `frame` holds the first frame's bytes from its header on, as many as could be read; nothing
// past it is looked at. nullopt for other layers and when no header is there.
std::optional<VbrHeader> ReadVbrHeader(std::string_view frame, const MpegFrameHeader& header);

}  // namespace mp3info

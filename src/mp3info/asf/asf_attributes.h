#pragma once

// The named values of an ASF header that the tag items and the VBR verdict come from: the
// Content Description object's Title and Author, and the descriptors of the Extended Content
// Description, Metadata and Metadata Library objects.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "mp3info/asf/asf_objects.h"
#include "mp3info/asf/header_window.h"

namespace mp3info {

enum class AsfName : std::uint8_t {
  Title,
  Author,
  AlbumTitle,
  Year,
  TrackNumber,
  Track,  // counted from 0
  Genre,
  IsVbr,
};
inline constexpr std::size_t kAsfNameCount = 8;

// How a descriptor stores its value.
enum class AsfValueType : std::uint16_t {
  Unicode = 0,
  Bytes = 1,
  Bool = 2,
  Dword = 3,
  Qword = 4,
  Word = 5
};

struct AsfValue {
  AsfValueType Type = AsfValueType::Unicode;
  std::string Data;  // at most kMaxItemTextSize bytes of the stored value
};

// The first value of each name, looked for as the peers list them: the Content Description,
// then the Extended Content Description, the Metadata and the Metadata Library objects.
using AsfAttributes = std::array<std::optional<AsfValue>, kAsfNameCount>;

// Adds the values of `object` (one of the four objects above; any other adds nothing) that
// `attributes` does not hold yet.
void CollectAttributes(HeaderWindow& header, const AsfObject& object, AsfAttributes& attributes);

}  // namespace mp3info

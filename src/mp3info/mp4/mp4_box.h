#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "mp3info/mp4/mp4_source.h"

namespace mp3info {

// One box: its four-character type and where its payload lies. `End` never lies beyond the
// end of the box that holds it (or of the file): a box claiming more is cut there.
struct Mp4Box {
  char Type[4] = {};
  std::uint64_t PayloadStart = 0;
  std::uint64_t End = 0;
  bool Cut = false;  // it claimed more than there is

  bool is(std::string_view type) const { return type == std::string_view(Type, 4); }
  std::uint64_t payload_size() const { return End - PayloadStart; }
};

// The box whose header starts at `offset` inside a parent ending at `parent_end`; nullopt where
// no box can be there. Size 0 (to the end) only at the top level; size 1: a 64-bit size follows.
std::optional<Mp4Box> ReadMp4Box(Mp4Source& source, std::uint64_t offset, std::uint64_t parent_end,
                                 bool top_level);

// Calls `visit` for each box from `begin` to `end` in order until it returns false, a header
// cannot be read or kMaxMp4Boxes have been seen.
inline constexpr int kMaxMp4Boxes = 256;
void ForEachMp4Box(Mp4Source& source, std::uint64_t begin, std::uint64_t end, bool top_level,
                   const std::function<bool(const Mp4Box&)>& visit);

// The first child of `parent` of the given type, its children starting `skip` bytes into the
// payload.
std::optional<Mp4Box> FindMp4Child(Mp4Source& source, const Mp4Box& parent, std::string_view type,
                                   std::uint64_t skip = 0);

// The box under `parent` that the path of types leads to, each the first of its type.
std::optional<Mp4Box> FindMp4Path(Mp4Source& source, const Mp4Box& parent,
                                  std::initializer_list<std::string_view> path);

}  // namespace mp3info

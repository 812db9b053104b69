/*
 * Parses MP4 box headers and walks sibling boxes: ReadMp4Box decodes one header and clamps its end
 * to the parent, ForEachMp4Box steps from each box's end to the next header, and the child and
 * path searches run on that walk.
 */
#include "mp3info/mp4/mp4_box.h"

#include <algorithm>
#include <cstring>

#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

constexpr std::uint64_t kHeaderSize = 8;
constexpr std::uint64_t kLargeHeaderSize = 16;

std::uint64_t read_be64(std::string_view bytes) {
  return std::uint64_t{ReadBe32(bytes)} << 32 | ReadBe32(bytes.substr(4));
}

}  // namespace

std::optional<Mp4Box> ReadMp4Box(Mp4Source& source, std::uint64_t offset, std::uint64_t parent_end,
                                 bool top_level) {
  if (offset >= parent_end || parent_end - offset < kHeaderSize) return std::nullopt;
  const std::string_view header = source.bytes(
      offset,
      static_cast<std::size_t>(std::min<std::uint64_t>(kLargeHeaderSize, parent_end - offset)));
  // Fewer bytes than asked means the file ends before the parent does.
  if (header.size() < kHeaderSize) return std::nullopt;
  Mp4Box box;
  std::memcpy(box.Type, header.data() + 4, 4);
  const std::uint32_t size = ReadBe32(header);
  std::uint64_t claimed;
  if (size == 1) {
    if (header.size() < kLargeHeaderSize) return std::nullopt;
    claimed = read_be64(header.substr(8));
    // A 64-bit size must cover at least its own 16-byte header.
    if (claimed < kLargeHeaderSize) return std::nullopt;
    box.PayloadStart = offset + kLargeHeaderSize;
  } else if (size == 0) {
    if (!top_level) return std::nullopt;
    claimed = parent_end - offset;
    box.PayloadStart = offset + kHeaderSize;
  } else {
    // Sizes 2 to 7 cannot hold the header.
    if (size < kHeaderSize) return std::nullopt;
    claimed = size;
    box.PayloadStart = offset + kHeaderSize;
  }
  // With offset 100, parent end 1000 and claimed 2000, Cut is set and End is 1000.
  box.Cut = claimed > parent_end - offset;
  box.End = offset + std::min(claimed, parent_end - offset);
  return box;
}

void ForEachMp4Box(Mp4Source& source, std::uint64_t begin, std::uint64_t end, bool top_level,
                   const std::function<bool(const Mp4Box&)>& visit) {
  std::uint64_t offset = begin;
  // The cap bounds the walk over a parent packed with many small boxes.
  for (int seen = 0; seen < kMaxMp4Boxes; ++seen) {
    const std::optional<Mp4Box> box = ReadMp4Box(source, offset, end, top_level);
    if (!box || !visit(*box)) return;
    offset = box->End;  // at least a header further on
  }
}

std::optional<Mp4Box> FindMp4Child(Mp4Source& source, const Mp4Box& parent, std::string_view type,
                                   std::uint64_t skip) {
  std::optional<Mp4Box> found;
  // A skip past the payload finds nothing rather than starting beyond End.
  if (skip > parent.payload_size()) return found;
  ForEachMp4Box(source, parent.PayloadStart + skip, parent.End, false, [&](const Mp4Box& box) {
    if (box.is(type)) found = box;
    return !found;
  });
  return found;
}

std::optional<Mp4Box> FindMp4Path(Mp4Source& source, const Mp4Box& parent,
                                  std::initializer_list<std::string_view> path) {
  // An empty path yields the parent itself; the search stops at the first type not found.
  std::optional<Mp4Box> box = parent;
  for (const std::string_view type : path) {
    box = FindMp4Child(source, *box, type);
    if (!box) break;
  }
  return box;
}

}  // namespace mp3info
